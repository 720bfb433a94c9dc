#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/SliderEvents.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDropperFiles.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XQelKeyEvent.h"

#include <QColor>
#include <QListView>
#include <QPoint>

#include <functional>
#include <optional>

namespace qel {

// The framework's list view: mouse, key, wheel, hover, resize and scrolling
// reach listener lists instead of signals, local files may be dropped on it,
// and rows can be scrolled to, selected and found by position. Key listeners
// that consume an event stop the view's own handling; mouse listeners cannot.
// GUI thread only.
class VISTRA_EXPORT XListView : public QListView, public XDropperFiles<XListView>
{
    Q_OBJECT
public:
    explicit XListView(QWidget *parent = nullptr);
    ~XListView() override;

    XListView *set_args(QAbstractItemModel *model);

    // Logs and does nothing for a row outside the model.
    virtual void scrollToRow(int row);
    // Adds the row to the selection and makes it current.
    void select_row(int row);
    // -1 without a current row. The view must have a model and a selection model.
    int get_selected_row() const;
    int rowAt(const QPoint &viewportPos) const;
    QPoint translate_With_Scrollbars(const QPoint &p) const;
    int translate_With_Scrollbars(int x) const;

    QColor background() const;
    void setBackground(const QColor &colour);
    // Sets the font, then fires listenerFontChanged.
    void setFont(const QFont &font);
    // Every row is n pixels wide unless words wrap; one delegate serves all calls.
    void setMaxLineLength(unsigned n);
    // Where the menu of the request told to listenerContextMenu opens: under
    // the current row when the keyboard asked for it (the Menu key; the top
    // of the view without one), at the pointer otherwise.
    QPoint contextMenuPos() const;

    XEventListener<std::function<void(const XMouseEvent &)>> listenerMouseMove;
    XEventListener<std::function<void(const XMouseEvent &)>> listenerMouseDrag;
    XEventListener<std::function<void(const XMouseEvent &)>> listenerMousePress;
    XEventListener<std::function<void(const XMouseEvent &)>> listenerMouseRelease;
    XEventListener<std::function<void(const XMouseEvent &)>> listenerMouseDoubleClick;
    XEventListener<std::function<void()>> listenerContextMenu;
    XEventListener<std::function<void()>> listenerFontChanged;
    XEventListener<std::function<void(bool)>> listenerHover;
    XEventListener<std::function<void()>> listenerResized;
    XEventListener<std::function<void()>> listenerScroll;
    XEventListener<std::function<void(bool)>> listenerWheelDirection;
    XEventListener<std::function<void(const XQelKeyEvent &)>> listenerKeyPress;
    XEventListener<std::function<void(const XQelKeyEvent &)>> listenerKeyRelease;

    // The scroll bars' value, press and release lists (both fire listenerScroll).
    SliderEvents sliderEventsVertical;
    SliderEvents sliderEventsHorizontal;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;

private:
    std::optional<QPoint> m_keyMenuAt;
};

} // namespace qel
