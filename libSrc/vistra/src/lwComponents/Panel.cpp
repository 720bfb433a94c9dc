/*
 * Container in the lightweight tree that owns its children and one layout. It passes size, layout,
 * drawing, mouse hit testing, growth counting and path queries down to them. add stores children
 * as raw pointers and sets their parent. deleteTree frees the whole subtree, while the destructor
 * frees only the layout. A path query starts at the root panel and follows one token per level
 * through from_tok, matching type and an optional name.
 */
#include "qel/vistra/lw/Panel.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"
#include "qel/XError.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/lw/LayoutHorz.h"
#include "qel/vistra/lw/LayoutVert.h"

namespace qel {
namespace LW {

void Panel::requireLayout() const
{
    // Reports a null pointer through nullPointerHandling when size, layout or distance is asked of
    // a panel without a layout.
    if (!m_layout)
        nullPointerHandling(__FILE__, __LINE__, "layout == NULL");
}

Panel::Panel()
{
    m_wBorder = 0;
    m_colBackground = QColor(Qt::transparent);
}

Panel::~Panel()
{
    delete m_layout;
    m_layout = nullptr;
}

void Panel::deleteTree()
{
    std::vector<Component *> children;
    // Swapped out first, so the panel holds no pointers to children that are being deleted.
    children.swap(m_children);
    for (Component *c : children) {
        if (c->isPanel())
            static_cast<Panel *>(c)->deleteTree();
        delete c;
    }
}

QString Panel::toString() const
{
    return hasName() ? QStringLiteral("Panel@") + getName() : QStringLiteral("Panel");
}

void Panel::do_layout(const QSize &extra)
{
    requireLayout();
    m_layout->do_layout(extra);
}

QSize Panel::prefSize() const
{
    requireLayout();
    return m_layout->prefSize();
}

void Panel::draw(XPainter &painter)
{
    for (Component *c : m_children) {
        if (!c->is_visible())
            continue;
        painter.save();
        if (c->isPanel()) {
            // A nested panel's border is drawn in the parent's coordinates before the painter
            // moves to the child's origin. Leaf components draw at their bounds in the parent's
            // coordinates.
            c->drawBorder(painter);
            painter.translate(c->bounds().topLeft());
        }
        c->draw(painter);
        painter.restore();
    }
}

void Panel::lw_mouse_action(ComponentEventStack &stack, const LWMouseEvent &event)
{
    if (isDebug())
        logDebugIndented(std::uint32_t(event.indentation()), "$@$::lw_mouse_action:$", type(), getName(), event.toString());
    // The panel pushes itself first, so a hit on empty space reports the panel.
    stack.push(Component_Event_Pair{this, event});
    for (Component *c : m_children) {
        if (!c->bounds().contains(event.pos()))
            continue;
        LWMouseEvent local(event);
        // Converts to child coordinates: a point at 50,30 in a child whose bounds start at 40,20
        // becomes 10,10.
        local.setPos(event.pos() - c->bounds().topLeft());
        local.setIndentation(event.indentation() + 4);
        stack.push(Component_Event_Pair{this, local});
        // Every child whose bounds hold the point is visited, so when children overlap, the last
        // one's entries end on top.
        c->lw_mouse_action(stack, local);
    }
}

void Panel::dump(unsigned indentation, bool withPath) const
{
    Component::dump(indentation, withPath);
    for (const Component *c : m_children)
        c->dump(indentation + 4, withPath);
}

Component *Panel::from_tok(const QString &tok)
{
    const int at = tok.indexOf(QLatin1Char('@'));
    if (at < 0)
        return from_type_name(tok, QString());
    return from_type_name(tok.left(at), tok.mid(at + 1));
}

Component *Panel::add(Component *c)
{
    QEL_CHECK_NULL(c);
    c->m_parent = this;
    m_children.push_back(c);
    return c;
}

Layout *Panel::setLayout(Layout *lay)
{
    QEL_CHECK_NULL(lay);
    // Setting the same layout again keeps it instead of deleting it.
    if (lay == m_layout)
        return lay;
    // The old layout is freed and the panel now owns the new one.
    delete m_layout;
    lay->m_owner = this;
    m_layout = lay;
    return lay;
}

Layout *Panel::setLayoutHorz(int distance, const QMargins &margins)
{
    m_margins = margins;
    Layout *lay = setLayout(new LayoutHorz(this));
    lay->setDistance(distance);
    return lay;
}

Layout *Panel::setLayoutVert(int distance, const QMargins &margins)
{
    m_margins = margins;
    Layout *lay = setLayout(new LayoutVert(this));
    lay->setDistance(distance);
    return lay;
}

Panel *Panel::setArgs(Layout::TypeLayout type, int distance, const QMargins &margins)
{
    m_margins = margins;
    // Only the horizontal kinds are built. Any other kind logs an error and sets only the margins,
    // leaving the layout unchanged.
    if (type == Layout::LAYOUT_HORZ || type == Layout::LAYOUT_HORZ_1) {
        setLayoutHorz(distance, margins);
        return this;
    }
    logError("Panel::setArgs, layout <$>  not supported", int(type));
    return this;
}

Panel *Panel::setArgs(const QMargins &margins)
{
    m_margins = margins;
    return this;
}

Panel *Panel::setArgs(const QString &name)
{
    setName(name);
    return this;
}

void Panel::setDistance(unsigned distance)
{
    requireLayout();
    m_layout->setDistance(int(distance));
}

int Panel::countCanGrow(std::uint32_t bit) const
{
    int n = 0;
    for (const Component *c : m_children) {
        if (!c->is_visible())
            continue;
        if (c->isFlag(bit))
            ++n;
        if (c->isPanel())
            n += static_cast<const Panel *>(c)->countCanGrow(bit);
    }
    return n;
}

int Panel::count_can_grow_width() const { return countCanGrow(FLAG_CAN_GROW_WIDTH); }

int Panel::count_can_grow_height() const { return countCanGrow(FLAG_CAN_GROW_HEIGHT); }

Component *Panel::query(const QString &path)
{
    if (isDebug())
        logDebug("Panel::query, query: '$'", path);
    // An empty path finds nothing, and "." is this panel.
    if (path.isEmpty())
        return nullptr;
    if (path == QLatin1String("."))
        return this;
    Tokenizer tokens(path, QStringLiteral("/"), true);
    return fromTokens(tokens);
}

Component *Panel::fromTokens(Tokenizer &tokens)
{
    // Only absolute paths are handled, so the first token must be the separator.
    if (tokens.nextToken() != QLatin1String("/")) {
        logError("Panel::fromTokens, relative queries actually not supported");
        return nullptr;
    }
    Component *c = root();
    QEL_CHECK_NULL(c);
    // The first name token must match the root itself. For "/Panel@main/Label@a", the root is
    // checked against "Panel@main" and then "Label@a" is looked up among its children.
    if (tokens.hasMoreToken() && !c->is_tok(tokens.nextToken()))
        return nullptr;
    while (c && tokens.hasMoreToken()) {
        const QString tok = tokens.nextToken();
        if (tok == QLatin1String("/"))
            continue;
        logDebugIndented(4, "'$'", tok);
        // A leaf's from_tok gives null, which ends the loop with no result.
        c = c->from_tok(tok);
    }
    return c;
}

Component *Panel::from_type_name(const QString &type, const QString &name)
{
    for (Component *c : m_children) {
        // When several children share a type and name, the first one wins.
        if (c->is_type_name(type, name))
            return c;
    }
    return nullptr;
}

} // namespace LW
} // namespace qel
