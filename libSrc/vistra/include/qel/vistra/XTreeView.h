#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QModelIndex>
#include <QPoint>
#include <QTreeView>

#include <functional>
#include <initializer_list>
#include <optional>

namespace qel {

// The framework's tree view: Qt's item-view signals reach listener lists, a
// right-button release is a context event with the last pressed index, a
// middle-button release takes the double-click path, and the first expansion
// is told once, 200 ms later. GUI thread only.
class VISTRA_EXPORT XTreeView : public QTreeView
{
public:
    using IndexListener = XEventListener<std::function<void(const QModelIndex &)>>;

    explicit XTreeView(QAbstractItemModel *model = nullptr);
    ~XTreeView() override;

    // Invalid without a model.
    QModelIndex indexAt(int row, int column) const;
    using QTreeView::indexAt;
    // Invalid without a selection model.
    QModelIndex currentSelection() const;

    void expandRoot();
    void collapse_all_except_root();
    void showHeader(bool on);
    // The listed sections; a list as long as the header or longer is logged
    // and changes nothing. Showing also makes section 0 200 pixels wide.
    void hideHeaderFields(std::initializer_list<int> columns);
    void showHeaderFields(std::initializer_list<int> columns);
    void setBackground(const QColor &colour);
    // Where the menu of the context-menu request being told opens: under the
    // current item when the keyboard asked for it (the Menu key), which fires
    // listenerContextMenu with that item; at the pointer otherwise.
    QPoint contextMenuPos() const;

    IndexListener listenerClicked;
    IndexListener listenerDoubleClicked;
    IndexListener listenerEntered;
    IndexListener listenerPressed;
    IndexListener listenerActivated;
    IndexListener listenerExpanded;
    IndexListener listenerCollapsed;
    IndexListener listenerContextMenu;
    XEventListener<std::function<void()>> listenerFirstExpand;
    XEventListener<std::function<void(bool)>> listenerEnterLeave;

protected:
    bool event(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void onFirstExpand();
    void setHeaderFields(std::initializer_list<int> columns, bool hide, const char *errorText);

    QModelIndex m_lastPressed;
    std::optional<QPoint> m_keyMenuAt;
    bool m_firstExpanded = false;
};

} // namespace qel
