/*
 * Base of the lightweight component tree. Each component holds a parent pointer, bounds, colours,
 * border, font and flag bits, and the defaults here log that subclasses should override layout,
 * size and drawing. A component with no font of its own inherits one by walking up the parent
 * chain. createQuery builds paths such as "/Panel@main/Button@ok" from type and name, and is_tok
 * and is_type_name match one path token back against a component. clicked toggles selection for
 * selectable components and then fires listenerClicked.
 */
#include "qel/vistra/lw/Component.h"

#include "qel/Logger.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/lw/Panel.h"

#include <QFontMetrics>
#include <QPen>

#include <vector>

namespace qel {
namespace LW {

Component::Component()
{
    // Both sizes at 5: "not set", so the font comes from the ancestors.
    m_font.setPixelSize(5);
    m_font.setPointSize(5);
}

Component::~Component() = default;

QString Component::toString() const { return QStringLiteral("Component"); }

void Component::do_layout(const QSize &) { logDebug("Component::do_layout, should not be here"); }

QSize Component::prefSize() const
{
    logDebug("Component::prefSize, overwrite me");
    // A fixed 20 by 20 fallback, so a layout still has something to place.
    return QSize(20, 20);
}

void Component::draw(XPainter &painter)
{
    logDebug("Component::draw, overwrite me, rect:$", m_bounds);
    // The default draws only the border rectangle, in the parent's coordinates.
    painter.drawXRect(m_bounds, m_wBorder, m_colBorder, Qt::SolidLine);
}

void Component::drawBorder(XPainter &painter)
{
    // A width of 0 means no border: nothing is drawn and the painter state is untouched.
    if (m_wBorder == 0)
        return;
    // save and restore keep the caller's pen and brush for the next sibling.
    painter.save();
    painter.setPen(QPen(QBrush(m_colBorder), m_wBorder, m_penStyle, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_bounds);
    painter.restore();
}

void Component::lw_mouse_action(ComponentEventStack &, const LWMouseEvent &event)
{
    if (isDebug())
        logDebugIndented(std::uint32_t(event.indentation()), "Component::lw_mouse_action, lwEV:$", event.toString());
}

void Component::clicked()
{
    logDebug("Component::clicked, '$'", createQuery());
    // Selection flips before the listeners fire, so a GroupSelectable handler already sees the
    // clicked member's new state.
    if (is_selectable())
        set_selected(!is_selected());
    listenerClicked.fire();
}

// 5 is the "not set" marker from the constructor, so a font of exactly 5 points or pixels also
// counts as unset.
bool Component::isFontSet(const QFont &font) { return font.pointSize() > 5 || font.pixelSize() > 5; }

QFont Component::font() const
{
    if (isFontSet(m_font))
        return m_font;
    // The nearest ancestor with a set font wins. For example, a Label inside a Panel whose font is
    // 12 points returns that 12-point font.
    for (const Component *p = m_parent; p; p = p->m_parent) {
        if (isFontSet(p->m_font))
            return p->m_font;
    }
    // Reached only when neither this component nor any ancestor has a set font.
    Logger::printToCout("Component::font, return standard mono font 14");
    return XTools::getMonoFont(14);
}

QRect Component::bounding_rect_text() const
{
    const QString t = text();
    const QFontMetrics fm(font());
    return QRect(0, 0, fm.horizontalAdvance(t), fm.boundingRect(t).height());
}

void Component::dump(unsigned indentation, bool withPath) const
{
    if (withPath)
        logDebugIndented(indentation, "$, '$'", toString(), createQuery());
    else
        logDebugIndented(indentation, "$", toString());
}

Component *Component::from_tok(const QString &tok)
{
    logDebug("Component::from_tok, tok '$'", tok);
    // A plain component has no children, so every token fails here; Panel overrides this lookup.
    return nullptr;
}

Component *Component::setFlag(std::uint32_t bit, bool on)
{
    if (on)
        m_flags |= bit;
    else
        m_flags &= ~bit;
    return this;
}

Component *Component::setName(const QString &name)
{
    NameAble::setName(name);
    return this;
}

Component *Component::setWBorder(int width)
{
    m_wBorder = width;
    return this;
}

void Component::setArgs(const QColor &background, const QColor &foreground, const QColor &border, int borderWidth,
    Qt::PenStyle style)
{
    m_colBackground = background;
    m_colForeground = foreground;
    m_colBorder = border;
    m_wBorder = borderWidth;
    m_penStyle = style;
}

Component *Component::root()
{
    Component *top = this;
    while (top->m_parent)
        top = top->m_parent;
    // Returns null when the topmost ancestor is not a panel.
    return top->isPanel() ? top : nullptr;
}

QString Component::type_name() const
{
    // Without a name, the path token is the type alone.
    if (!hasName())
        return type();
    return type() + QLatin1Char('@') + getName();
}

QString Component::createQuery() const
{
    std::vector<const Component *> chain;
    // Collected from this component up to the root, then read in reverse so the root comes first.
    // A Button named "ok" in an unnamed Panel gives "/Panel/Button@ok".
    for (const Component *c = this; c; c = c->m_parent)
        chain.push_back(c);
    QString path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += QLatin1Char('/') + (*it)->type_name();
    return path;
}

bool Component::is_tok(const QString &tok) const
{
    const int at = tok.indexOf(QLatin1Char('@'));
    const QString type = at < 0 ? tok : tok.left(at);
    // Only the first '@' splits, so "Button@ok" gives type "Button" and name "ok".
    const QString name = at < 0 ? QString() : tok.mid(at + 1);
    if (isDebug()) {
        if (at < 0)
            logDebug("Component::is_tok, '$'", type);
        else
            logDebug("Component::is_tok, '$@$'", type, name);
    }
    return is_type_name(type, name);
}

bool Component::is_type_name(const QString &type, const QString &name) const
{
    if (this->type() != type)
        return false;
    // An empty name matches any component of the type.
    return name.isEmpty() || getName() == name;
}

} // namespace LW
} // namespace qel
