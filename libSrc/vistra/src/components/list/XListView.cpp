/*
 * A list view that reports mouse, key, wheel, hover, resize, font, scroll and context-menu events
 * to listener lists, and takes file drops through the XDropperFiles mix-in. Value changes on both
 * scroll bars reach listeners as one listenerScroll signal. A key listener can consume a key,
 * which keeps the view from handling it. While the listeners of a keyboard-opened context menu
 * run, m_keyMenuAt holds a point below the current row, and contextMenuPos returns that point
 * instead of the cursor position.
 */
#include "qel/vistra/XListView.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/MaxLineLenDelegate.h"
#include "qel/vistra/XTools.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace qel {

XListView::XListView(QWidget *parent)
    : QListView(parent)
    , XDropperFiles<XListView>(this)
    , sliderEventsVertical(verticalScrollBar())
    , sliderEventsHorizontal(horizontalScrollBar())
{
    setMouseTracking(true);
    setAcceptDrops(true);
    // Drops arrive at the viewport; without this Qt hands them to the view, which ignores them.
    viewport()->setAcceptDrops(true);
    // The slider value is dropped; listeners read the positions themselves.
    sliderEventsVertical.listenerSliderValue += [this](int) { listenerScroll.fire(); };
    sliderEventsHorizontal.listenerSliderValue += [this](int) { listenerScroll.fire(); };
}

XListView::~XListView() = default;

// Returns this so that calls can be chained.
XListView *XListView::set_args(QAbstractItemModel *model)
{
    setModel(model);
    return this;
}

void XListView::scrollToRow(int row)
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int rows = m->rowCount();
    // Out-of-range rows are logged and ignored, never clamped.
    if (row < 0 || row >= rows) {
        logError("XListView::scrollToRow, row:$, model size:$", row, rows);
        return;
    }
    const QModelIndex index = m->index(row, 0);
    if (!index.isValid()) {
        logError("XListView::scrollToRow, row:$ - model index not valid", row);
        return;
    }
    logDebug("XListView::scrollToRow, row:$", row);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void XListView::select_row(int row)
{
    QAbstractItemModel *m = model();
    QItemSelectionModel *selModel = selectionModel();
    // With no model, no selection model or a row out of range, nothing changes.
    if (!m || !selModel || row < 0 || row >= m->rowCount())
        return;
    const QModelIndex index = m->index(row, 0);
    // Select without Current: Current replaces the selection not yet committed,
    // which would drop rows selected before.
    if (index.isValid())
        selModel->setCurrentIndex(index, QItemSelectionModel::Select);
}

int XListView::get_selected_row() const
{
    const QAbstractItemModel *m = model();
    QEL_CHECK_NULL(m);
    const QItemSelectionModel *selModel = selectionModel();
    QEL_CHECK_NULL(selModel);
    // The current index's row, not necessarily a selected one; -1 when there is no current index
    // or it lies past the model's rows.
    const int row = selModel->currentIndex().row();
    return row < 0 || row >= m->rowCount() ? -1 : row;
}

// viewportPos is in viewport coordinates; returns -1 where no row lies, such as below the last
// row.
int XListView::rowAt(const QPoint &viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

// Only x is shifted: x 10 with the horizontal bar at 30 gives 40, and y stays as it is.
QPoint XListView::translate_With_Scrollbars(const QPoint &p) const
{
    return QPoint(p.x() + horizontalScrollBar()->value(), p.y());
}

int XListView::translate_With_Scrollbars(int x) const { return x + horizontalScrollBar()->value(); }

QColor XListView::background() const { return XTools::backgroundColor(this); }

void XListView::setBackground(const QColor &colour) { XTools::setBackgroundColor(this, colour); }

void XListView::setFont(const QFont &font)
{
    QListView::setFont(font);
    listenerFontChanged.fire();
}

void XListView::setMaxLineLength(unsigned n)
{
    // A delegate of any other type is replaced by a new MaxLineLenDelegate owned by this view; the
    // width applies only while wordWrap is off.
    auto *delegate = qobject_cast<MaxLineLenDelegate *>(itemDelegate());
    if (!delegate) {
        delegate = new MaxLineLenDelegate(this, this);
        setItemDelegate(delegate);
    }
    delegate->setMaxLineLen(static_cast<int>(n));
    // Rows are measured again with the new width.
    scheduleDelayedItemsLayout();
}

void XListView::mousePressEvent(QMouseEvent *e)
{
    // Listeners see a press before Qt moves the current index or the selection.
    listenerMousePress.fire(XMouseEvent(this, e));
    QListView::mousePressEvent(e);
}

void XListView::mouseReleaseEvent(QMouseEvent *e)
{
    listenerMouseRelease.fire(XMouseEvent(this, e));
    QListView::mouseReleaseEvent(e);
}

void XListView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt runs first, so listeners see the selection the double click made.
    QListView::mouseDoubleClickEvent(e);
    listenerMouseDoubleClick.fire(XMouseEvent(this, e));
}

void XListView::mouseMoveEvent(QMouseEvent *e)
{
    // A move with any button held is a drag; each move goes to exactly one of the two lists.
    if (e->buttons() != Qt::NoButton)
        listenerMouseDrag.fire(XMouseEvent(this, e));
    else
        listenerMouseMove.fire(XMouseEvent(this, e));
    QListView::mouseMoveEvent(e);
}

void XListView::keyPressEvent(QKeyEvent *e)
{
    const XQelKeyEvent key(this, e);
    listenerKeyPress.fire(key);
    if (!key.isConsumed())
        QListView::keyPressEvent(e);
}

void XListView::keyReleaseEvent(QKeyEvent *e)
{
    const XQelKeyEvent key(this, e);
    listenerKeyRelease.fire(key);
    if (!key.isConsumed())
        QWidget::keyReleaseEvent(e);
}

void XListView::wheelEvent(QWheelEvent *e)
{
    // True for a positive vertical delta; a purely horizontal wheel gives false.
    listenerWheelDirection.fire(e->angleDelta().y() > 0);
    // Control plus wheel belongs to the listeners (zoom), never to scrolling.
    if (!XTools::is_modifier_control())
        QListView::wheelEvent(e);
}

void XListView::enterEvent(QEvent *e)
{
    QListView::enterEvent(e);
    listenerHover.fire(true);
}

void XListView::leaveEvent(QEvent *e)
{
    QListView::leaveEvent(e);
    listenerHover.fire(false);
}

void XListView::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    listenerResized.fire();
}

QPoint XListView::contextMenuPos() const
{
    // Set only while the listeners of a keyboard menu run; otherwise the cursor position is used.
    return m_keyMenuAt ? *m_keyMenuAt : QCursor::pos();
}

void XListView::contextMenuEvent(QContextMenuEvent *e)
{
    QListView::contextMenuEvent(e);
    // A menu opened by the pointer fires at once and leaves m_keyMenuAt empty.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        listenerContextMenu.fire();
        return;
    }
    const QModelIndex current = currentIndex();
    // Without a current row the menu is anchored to a zero-height rectangle at the viewport's top
    // left.
    QRect entry(0, 0, 1, 0);
    if (current.isValid()) {
        scrollTo(current);
        entry = visualRect(current);
    }
    m_keyMenuAt = XTools::menu_pos_below(viewport(), entry);
    // A listener may delete the view; the QPointer is then null, so the reset touches no freed
    // member.
    const QPointer<XListView> alive(this);
    listenerContextMenu.fire();
    if (alive)
        m_keyMenuAt.reset();
}

// Drag and drop handling is passed entirely to the mix-in.
void XListView::dropEvent(QDropEvent *e) { x_dropEvent(e); }
void XListView::dragEnterEvent(QDragEnterEvent *e) { x_dragEnterEvent(e); }
void XListView::dragLeaveEvent(QDragLeaveEvent *e) { x_dragLeaveEvent(e); }
void XListView::dragMoveEvent(QDragMoveEvent *e) { x_dragMoveEvent(e); }

} // namespace qel
