#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventDispatcher.h"
#include "qel/vistra/lw/Panel.h"

#include <QPoint>
#include <QSize>

#include <functional>

class QEvent;
class QWidget;

namespace qel {
namespace LW {

// The root of a lightweight tree hosted by a widget. The host registers it as
// an event dispatcher (add_event_dispatcher), so it sees the host's mouse and
// resize events first: it places and lays out its tree, tracks the hovered
// component and turns a press and a release on the same component into a
// click. The host paints it in widget coordinates. Destroying it deletes the
// components of its tree. GUI thread only.
class VISTRA_EXPORT ContentPanel : public Panel, public XEventDispatcher
{
public:
    // Places the panel for a new host size: sets its size and position.
    using ResizeHandler = std::function<void(ContentPanel *, const QSize &)>;

    // A null host is a programming error.
    explicit ContentPanel(QWidget *widgetOwner);
    ~ContentPanel() override;

    QString toString() const override;
    QString type() const override { return QStringLiteral("ContentPanel"); }
    void draw(XPainter &painter) override;
    bool eatsMouseEvents() const override { return false; }
    bool dispatchEvent(QWidget *widget, QEvent *event) override;

    // True when the event was consumed.
    bool handle_event(QEvent *event);
    // Without a resize handler the panel takes its preferred size and sits in
    // the host's bottom-right corner, 10 pixels off the edges.
    void on_resize(const QSize &size);
    using Panel::do_layout;
    // Spare room of the stored size is shared among the growing children.
    void do_layout();
    void lw_mouse_press(const LWMouseEvent &event);
    void lw_mouse_release(const LWMouseEvent &event);
    void lw_mouse_double_click(const LWMouseEvent &event);
    void lw_mouse_move(const LWMouseEvent &event);

    QWidget *host() const { return m_host; }
    QPoint panelPos() const { return m_pos; }
    void setPanelPos(const QPoint &pos) { m_pos = pos; }
    QSize panelSize() const { return m_size; }
    void setPanelSize(const QSize &size) { m_size = size; }
    Component *hovered() const { return m_hovered; }
    Component *pressed() const { return m_pressed; }

    ResizeHandler resizeHandler;

private:
    // The target under the event (in host coordinates), or null outside the panel.
    Component *target(const LWMouseEvent &event, const char *what);
    void setHovered(Component *c);

    QWidget *m_host = nullptr;
    QPoint m_pos;
    QSize m_size{-1, -1};
    Component *m_hovered = nullptr;
    Component *m_pressed = nullptr;
};

} // namespace LW
} // namespace qel
