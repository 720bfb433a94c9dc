#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XTableView.h"

#include <QModelIndex>
#include <QPoint>

#include <functional>
#include <optional>
#include <vector>

class QItemSelectionModel;

namespace qel {

// A model-based table: whole-row selection, a fixed row height, the
// framework's table style and the extended header whose sortable sections
// report to listenerSortColumn. Double clicks never start editing; the other
// edit triggers do. GUI thread only.
class VISTRA_EXPORT XTableViewClassic : public XTableView
{
public:
    XTableViewClassic();
    ~XTableViewClassic() override;

    // Row selection: whole rows, one at a time, and Tab and Shift+Tab move
    // the focus out of the table instead of along the cells. Also sets the
    // style, the row height, the hidden vertical header, mouse tracking and
    // the context menu.
    XTableViewClassic *set_args(bool rowSelection, XGrowable growable);
    // Connects the selection report to the view's selection model.
    void setModel(QAbstractItemModel *model) override;
    // Installs a fresh extended header with the labels (the model's header
    // labels too, when it is a QStandardItemModel).
    void setHeaderLabelsExt(const std::vector<XHeaderView::Label> &labels);
    // Without an extended header: a placeholder, after ERROR lines.
    XHeaderView *header();
    const XHeaderView *header() const;
    void setSortColum(int column, XHeaderView::SORT::Sorting sorting);
    // Where the menu of the row being told to listenerContextMenuRow opens:
    // under the current row when the keyboard asked for it (the Menu key), at
    // the pointer otherwise.
    QPoint contextMenuPos() const;

    using QTableView::rowHeight;
    using QTableView::setRowHeight;
    unsigned rowHeight() const { return m_rowHeight; }
    // Takes effect at the next set_args.
    void setRowHeight(unsigned pixels) { m_rowHeight = pixels; }

    XEventListener<std::function<void(int)>> listenerSortColumn;
    // Exactly one row selected after a change.
    XEventListener<std::function<void(int)>> listenerSelectedRow;
    XEventListener<std::function<void(int)>> listenerEnteredRow;
    XEventListener<std::function<void(int)>> listenerContextMenuRow;
    // Before listenerEnteredRow.
    XEventListener<std::function<void(const QModelIndex &)>> listenerEntered;
    XEventListener<std::function<void(const QModelIndex &)>> listenerDoubleClicked;

protected:
    bool event(QEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void connectSelection();

    unsigned m_rowHeight = 20;
    // The selection model whose changes are reported (a new model brings a new one).
    QItemSelectionModel *m_selectionConnected = nullptr;
    bool m_viewSignalsConnected = false;
    std::optional<QPoint> m_keyMenuAt;
};

} // namespace qel
