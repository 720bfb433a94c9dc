/*
 * Root panel hosted inside a QWidget, which turns that widget's Qt events into lightweight mouse
 * calls. handle_event wraps a mouse event in XMouseEvent and LWMouseEvent and routes it to press,
 * release, double-click or move. It then repaints the host and reports whether the hit component
 * eats mouse events. target shifts the position into panel coordinates, runs lw_mouse_action down
 * the tree and takes the component of the last pair pushed. m_hovered and m_pressed persist
 * between events, and a click fires only when the release lands on the component that got the
 * press.
 */
#include "qel/vistra/lw/ContentPanel.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPainter.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

namespace qel {
namespace LW {

// The host must not be null, because its size and update are used later.
ContentPanel::ContentPanel(QWidget *widgetOwner) : m_host(widgetOwner) { QEL_CHECK_NULL(widgetOwner); }

ContentPanel::~ContentPanel()
{
    // Both pointers point into the tree that deleteTree frees.
    m_hovered = nullptr;
    m_pressed = nullptr;
    deleteTree();
}

QString ContentPanel::toString() const
{
    return hasName() ? QStringLiteral("ContentPanel@") + getName() : QStringLiteral("ContentPanel");
}

void ContentPanel::draw(XPainter &painter)
{
    if (!is_visible())
        return;
    painter.save();
    painter.translate(m_pos);
    // After the translate, m_bounds starts at 0,0 in the panel's own coordinates.
    painter.fillRect(m_bounds, m_colBackground);
    drawBorder(painter);
    Panel::draw(painter);
    painter.restore();
}

bool ContentPanel::dispatchEvent(QWidget *, QEvent *event) { return handle_event(event); }

bool ContentPanel::handle_event(QEvent *event)
{
    if (!event || !is_visible())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        const XMouseEvent xme(m_host, me);
        // The third argument becomes the event's indentation(), which nested panels raise by 4 for
        // their debug output.
        const LWMouseEvent lwe(&xme, me->pos(), 4);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            lw_mouse_press(lwe);
            break;
        case QEvent::MouseButtonRelease:
            lw_mouse_release(lwe);
            break;
        case QEvent::MouseButtonDblClick:
            lw_mouse_double_click(lwe);
            break;
        default:
            lw_mouse_move(lwe);
            break;
        }
        // Repaints after every mouse event, hit or not, since hover state may have changed.
        m_host->update();
        return xme.isConsumed();
    }
    case QEvent::Resize:
        on_resize(static_cast<QResizeEvent *>(event)->size());
        // Returns false so the host widget still handles the resize itself.
        return false;
    default:
        return false;
    }
}

void ContentPanel::on_resize(const QSize &size)
{
    logDebug("ContentPanel::on_resize, sz_new:$", size);
    if (resizeHandler) {
        logDebug("resize handler set");
        resizeHandler(this, size);
    } else {
        const QSize pref = prefSize();
        m_size = pref;
        // Default placement uses the preferred size, 10 pixels from the right and bottom. A host
        // of 800 by 600 with a preferred size of 200 by 100 puts the panel at 590,490.
        m_pos = QPoint(size.width() - pref.width() - 10, size.height() - pref.height() - 10);
    }
    do_layout();
}

void ContentPanel::do_layout()
{
    // The handler runs again with the host's current size and may change m_size and m_pos before
    // spare space is measured.
    if (resizeHandler && m_host)
        resizeHandler(this, m_host->size());
    const QSize pref = prefSize();
    const int growW = count_can_grow_width();
    const int growH = count_can_grow_height();
    const int spareW = m_size.width() - pref.width();
    const int spareH = m_size.height() - pref.height();
    // Spare space is split evenly among growing descendants. For example, 100 spare pixels and 3
    // growers give 33 each, leaving the last pixel unused. A spare of 1 or less gives 0.
    const QSize extra(spareW > 1 && growW > 0 ? spareW / growW : 0, spareH > 1 && growH > 0 ? spareH / growH : 0);
    const bool tooSmall = m_size.width() < 2 || m_size.height() < 2;
    // A size under 2 in either direction falls back to the preferred size for the bounds.
    m_bounds = QRect(QPoint(0, 0), tooSmall ? pref : m_size);
    Panel::do_layout(extra);
}

Component *ContentPanel::target(const LWMouseEvent &event, const char *what)
{
    LWMouseEvent local(event);
    // m_pos is the panel's offset in the host, so this gives panel coordinates.
    local.setPos(event.pos() - m_pos);
    if (!m_bounds.contains(local.pos()))
        return nullptr;
    ComponentEventStack path;
    lw_mouse_action(path, local);
    // The top of the stack is the last pair pushed, which for nested panels is the deepest hit.
    Component *c = path.top().component;
    if (what)
        logDebug("ContentPanel::$, component:$", what, c->toString());
    return c;
}

namespace {
// The host's verdict rides on the framework event the panel was handed.
void consume(const LWMouseEvent &event, const Component *c)
{
    if (event.mouseEvent())
        event.mouseEvent()->setConsumed(c->eatsMouseEvents());
}
} // namespace

void ContentPanel::setHovered(Component *c)
{
    // Only a different old component loses hover, so hovering the same one again keeps it on.
    if (m_hovered && m_hovered != c)
        m_hovered->set_hoover(false);
    m_hovered = c;
    if (m_hovered)
        m_hovered->set_hoover(true);
}

void ContentPanel::lw_mouse_press(const LWMouseEvent &event)
{
    Component *c = target(event, "lw_mouse_press");
    if (!c)
        return;
    setHovered(c);
    m_pressed = c;
    consume(event, c);
}

void ContentPanel::lw_mouse_release(const LWMouseEvent &event)
{
    Component *pressed = m_pressed;
    // Cleared before the hit test, so a release outside the panel still ends the press.
    m_pressed = nullptr;
    Component *c = target(event, nullptr);
    if (!c)
        return;
    // A click needs press and release on the same component; dragging off it cancels the click.
    if (c == pressed)
        c->clicked();
    setHovered(c);
    logDebug("ContentPanel::lw_mouse_release, component:$", c->toString());
    consume(event, c);
}

void ContentPanel::lw_mouse_double_click(const LWMouseEvent &event)
{
    Component *c = target(event, "lw_mouse_double_click");
    if (!c)
        return;
    setHovered(c);
    consume(event, c);
}

void ContentPanel::lw_mouse_move(const LWMouseEvent &event)
{
    if (!is_visible())
        return;
    Component *c = target(event, nullptr);
    if (!c) {
        // Moving off every component clears the hover.
        setHovered(nullptr);
        return;
    }
    setHovered(c);
    consume(event, c);
}

} // namespace LW
} // namespace qel
