/*
 * A table view that set_args configures for selection, style and fixed row height, and that turns
 * Qt view signals into listener fires. setModel reconnects selection reporting to each new
 * selection model. setHeaderLabelsExt installs an XHeaderView whose section clicks become
 * listenerSortColumn, and setSortColum drives that header's arrow. A context menu requested from
 * the keyboard is placed below the current row through contextMenuPos; one requested with the
 * pointer opens at the cursor. Double clicks never start editing and only reach
 * listenerDoubleClicked.
 */
#include "qel/vistra/XTableViewClassic.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTools.h"
#include "qel/xformat.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>

namespace qel {

XTableViewClassic::XTableViewClassic() = default;

XTableViewClassic::~XTableViewClassic() = default;

// Returns this so the call can be chained after construction.
XTableViewClassic *XTableViewClassic::set_args(bool rowSelection, XGrowable growable)
{
    if (growable == GROWABLE)
        setSizePolicy(growableSizePolicy());
    // Single row selection: one click selects the whole row, and only one row can be selected.
    if (rowSelection) {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Tab would walk the cells of the one selected row and never leave:
        // it moves the focus on, as out of every other widget.
        setTabKeyNavigation(false);
    }
    if (KernelGUI::isQelStyleDark()) {
        setStyleSheet(QStringLiteral("QTableView::item {color:white; background-color:black; }"
                                     "QTableView::item:selected{color:white; background-color:#0d435e;}"
                                     "QTableView::item:hover {color:white; background-color:#005986; }"));
    } else {
        // The light style sets only the hover colours and keeps the style's normal and selected
        // item colours.
        setStyleSheet(xformat("QTableView::item:hover {color:$; background-color:$; }", QColor(Qt::black).name(),
            QColor(QStringLiteral("#D3F1FC")).name()));
    }
    QHeaderView *vh = verticalHeader();
    QEL_CHECK_NULL(vh);
    // Qt keeps rows at least as high as the style's minimum section (the font's
    // line); a smaller fixed row height lowers that minimum.
    const int pixels = static_cast<int>(m_rowHeight);
    if (vh->minimumSectionSize() > pixels)
        vh->setMinimumSectionSize(pixels);
    vh->setDefaultSectionSize(pixels);
    // No row numbers are shown.
    vh->hide();

    // Mouse tracking lets entered fire while the pointer moves with no button held.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // set_args may run again for a new row height; the listeners stay single.
    if (!m_viewSignalsConnected) {
        m_viewSignalsConnected = true;
        // The menu listener gets the current row, not the row under the pointer, and nothing fires
        // when there is no current index.
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &) {
            const QModelIndex index = currentIndex();
            if (index.isValid())
                listenerContextMenuRow.fire(index.row());
        });
        connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { listenerDoubleClicked.fire(index); });
        connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
            listenerEntered.fire(index);
            listenerEnteredRow.fire(index.row());
        });
    }
    return this;
}

void XTableViewClassic::setModel(QAbstractItemModel *model)
{
    // A new model brings a new selection model, so selection reporting is connected again after
    // the base call.
    XTableView::setModel(model);
    connectSelection();
}

void XTableViewClassic::connectSelection()
{
    QItemSelectionModel *selModel = selectionModel();
    if (!selModel)
        nullPointerHandling(__FILE__, __LINE__, "selModel == NULL");
    // Each new model brings a new selection model; the report follows it.
    if (selModel == m_selectionConnected)
        return;
    // The debug line is written only for the first connection.
    if (!m_selectionConnected)
        logDebug("XTableViewClassic::setModel *******************");
    m_selectionConnected = selModel;
    // Older connections stay in place; the check against selectionModel() inside the handler makes
    // signals from a replaced selection model do nothing.
    connect(selModel, &QItemSelectionModel::selectionChanged, this,
        [this, selModel](const QItemSelection &selected, const QItemSelection &) {
            if (selected.isEmpty() || selModel != selectionModel())
                return;
            const QModelIndexList rows = selModel->selectedRows(0);
            // Only a selection of exactly one whole row is reported; a change that only deselects
            // has an empty selected set and fires nothing.
            if (rows.size() == 1)
                listenerSelectedRow.fire(rows.front().row());
        });
}

void XTableViewClassic::setHeaderLabelsExt(const std::vector<XHeaderView::Label> &labels)
{
    // Only a QStandardItemModel gets the texts; with any other model the header still draws the
    // labels itself.
    if (auto *standard = dynamic_cast<QStandardItemModel *>(model())) {
        QStringList texts;
        for (const XHeaderView::Label &label : labels)
            texts << label.text;
        standard->setHorizontalHeaderLabels(texts);
    } else {
        logDebug("XTableViewClassic::setHeaderLabelsExt, model not set or not derived from QStandardItemModel");
    }
    // Each call builds a new header parented to this view, with every section back to ascending.
    auto *header = new XHeaderView(this);
    header->setHeaderLabelsExt(labels);
    setHorizontalHeader(header);
    // A click on a sortable section reaches listenerSortColumn with its section index.
    header->listenerSectionClicked = [this](int section) { listenerSortColumn.fire(section); };
}

XHeaderView *XTableViewClassic::header()
{
    if (auto *header = dynamic_cast<XHeaderView *>(horizontalHeader()))
        return header;
    logError("XTableViewClassic::header, empty header !");
    logError(" XTableViewClassic::header, empty header !");
    logError("  XTableViewClassic::header, empty header !");
    // Created once and never deleted, so callers can always dereference the result; anything set
    // on it affects no table.
    static XHeaderView *const placeholder = new XHeaderView(nullptr);
    return placeholder;
}

const XHeaderView *XTableViewClassic::header() const
{
    if (const auto *header = dynamic_cast<const XHeaderView *>(horizontalHeader()))
        return header;
    logError("XTableViewClassic::header, empty header !");
    static const XHeaderView *const placeholder = new XHeaderView(nullptr);
    return placeholder;
}

void XTableViewClassic::setSortColum(int column, XHeaderView::SORT::Sorting sorting)
{
    XHeaderView *h = header();
    // The index is not range-checked here; out of range, setSorting stores nothing and no arrow is
    // drawn.
    h->activeColumn().index = column;
    h->activeColumn().sorting = sorting;
    h->setSorting(sorting);
    h->forceRepaint();
}

QPoint XTableViewClassic::contextMenuPos() const
{
    // m_keyMenuAt is set only while a keyboard context menu event is being handled.
    return m_keyMenuAt ? *m_keyMenuAt : QCursor::pos();
}

bool XTableViewClassic::event(QEvent *e)
{
    // The pointer's request comes through the viewport and opens at the
    // pointer; the keyboard's comes here and opens at the current row.
    if (e->type() != QEvent::ContextMenu
        || static_cast<QContextMenuEvent *>(e)->reason() != QContextMenuEvent::Keyboard)
        return XTableView::event(e);
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        // Scrolling first makes visualRect give the row's place on screen.
        scrollTo(current);
        // The whole row, from its first visible cell.
        QRect row = visualRect(current);
        row.setLeft(0);
        m_keyMenuAt = XTools::menu_pos_below(viewport(), row);
    }
    // The handler may open a menu whose actions delete this view; the guarded pointer keeps the
    // reset from touching a deleted object.
    const QPointer<XTableViewClassic> alive(this);
    const bool handled = XTableView::event(e);
    if (alive)
        m_keyMenuAt.reset();
    return handled;
}

bool XTableViewClassic::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Returning false means a double click never opens an editor; other triggers still edit.
    if (trigger == QAbstractItemView::DoubleClicked)
        return false;
    return XTableView::edit(index, trigger, event);
}

} // namespace qel
