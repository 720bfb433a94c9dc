/*
 * The base QWidget for the 2D views. It tracks the mouse even with no button held, accepts dropped
 * files and routes events to the registered dispatchers before Qt handles them. Resize events
 * reach the virtual on_resize through listenerResize; it is empty here and XView2D overrides it.
 */
#include "qel/vistra/XWidget2D.h"

#include "qel/vistra/XTools.h"

#include <QCursor>

namespace qel {

XWidget2D::XWidget2D(QWidget *parent)
    : QWidget(parent), XEventPropagation<XWidget2D>(this), XDropperFiles<XWidget2D>(this)
{
    // Without tracking, move events, and the labels that listen to them, would arrive only while a
    // button is held.
    setMouseTracking(true);
    setAcceptDrops(true);
    listenerResize += [this](const XResizeEvent &e) { on_resize(QSizeF(e.getSize())); };
}

XWidget2D::~XWidget2D()
{
    // Before the Qt widget goes: no event may reach a deleted dispatcher.
    clear_event_dispatcher(true);
}

void XWidget2D::updateWidget2D() { XTools::run_update_in_gui_thread(this, 0); }

void XWidget2D::on_resize(const QSizeF &) {}

QPoint XWidget2D::getCurrentMousePos() const { return mapFromGlobal(QCursor::pos()); }

QPoint XWidget2D::current_mouse_pos_from_center() const
{
    const QPoint p = getCurrentMousePos();
    // Example: in an 800x600 widget the mouse at (500,100) gives (100,200), with y pointing up.
    return QPoint(p.x() - width() / 2, height() / 2 - p.y());
}

QString XWidget2D::toString() const { return QStringLiteral("XWidget2D"); }

bool XWidget2D::event(QEvent *e)
{
    // A dispatcher that takes the event ends it here; QWidget never sees it.
    if (propagateEvent(e))
        return true;
    return QWidget::event(e);
}

void XWidget2D::dragEnterEvent(QDragEnterEvent *e) { x_dragEnterEvent(e); }

void XWidget2D::dropEvent(QDropEvent *e) { x_dropEvent(e); }

} // namespace qel
