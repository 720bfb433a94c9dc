/*
 * Wraps QTreeView so that its item signals, enter and leave events and context-menu requests reach
 * listener members that other code attaches to. It also expands the top level once a lazily
 * listing model has rows, hides or shows header columns, and places a keyboard-opened context menu
 * under the current row. contextMenuPos reads that position only while the menu listener runs.
 */
#include "qel/vistra/XTreeView.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XTools.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace qel {

XTreeView::XTreeView(QAbstractItemModel *model)
{
    setUniformRowHeights(true);
    if (model)
        setModel(model);
    header()->hide();
    setMouseTracking(true);
    connect(this, &QTreeView::clicked, [this](const QModelIndex &i) { listenerClicked.fire(i); });
    connect(this, &QTreeView::doubleClicked, [this](const QModelIndex &i) { listenerDoubleClicked.fire(i); });
    connect(this, &QTreeView::entered, [this](const QModelIndex &i) { listenerEntered.fire(i); });
    connect(this, &QTreeView::pressed, [this](const QModelIndex &i) {
        // Remembered for mouseReleaseEvent, which reports the right button's menu for this row.
        m_lastPressed = i;
        listenerPressed.fire(i);
    });
    connect(this, &QTreeView::activated, [this](const QModelIndex &i) { listenerActivated.fire(i); });
    connect(this, &QTreeView::expanded, [this](const QModelIndex &i) { listenerExpanded.fire(i); });
    connect(this, &QTreeView::expanded, [this](const QModelIndex &) { onFirstExpand(); });
    connect(this, &QTreeView::collapsed, [this](const QModelIndex &i) { listenerCollapsed.fire(i); });
}

XTreeView::~XTreeView() = default;

void XTreeView::onFirstExpand()
{
    if (m_firstExpanded)
        return;
    m_firstExpanded = true;
    // listenerFirstExpand fires once per view, 200 ms after the first expansion; the QPointer
    // drops the call if the view was destroyed meanwhile.
    const QPointer<XTreeView> alive(this);
    XTools::run_in_gui_thread(
        [alive]() {
            if (alive)
                alive->listenerFirstExpand.fire();
        },
        200);
}

QModelIndex XTreeView::indexAt(int row, int column) const
{
    const QAbstractItemModel *m = model();
    return m ? m->index(row, column, QModelIndex()) : QModelIndex();
}

QModelIndex XTreeView::currentSelection() const
{
    const QItemSelectionModel *selection = selectionModel();
    return selection ? selection->currentIndex() : QModelIndex();
}

void XTreeView::expandRoot()
{
    logDebug("XTreeView::expandRoot");
    const QModelIndex root = rootIndex();
    if (root.isValid()) {
        expand(root);
        return;
    }
    // Over the whole file system the root ("/") is the view's top row, and a
    // model that lists lazily has it only once it answered: the rows are
    // expanded when they arrive.
    QAbstractItemModel *m = model();
    if (!m)
        return;
    if (m->rowCount(root) > 0) {
        for (int row = 0; row < m->rowCount(root); ++row)
            expand(m->index(row, 0, root));
        return;
    }
    logDebug("XTreeView::expandRoot, waiting for the root rows");
    // The connection is shared into its own lambda so that it can disconnect itself after the
    // first top-level insertion. Insertions under other parents, or after the view got another
    // model, are ignored and keep it waiting.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m, &QAbstractItemModel::rowsInserted, this,
        [this, m, connection](const QModelIndex &parent, int first, int last) {
            if (parent.isValid() || model() != m)
                return;
            QObject::disconnect(*connection);
            for (int row = first; row <= last; ++row)
                expand(m->index(row, 0, parent));
        });
}

void XTreeView::collapse_all_except_root()
{
    collapseAll();
    expandRoot();
}

void XTreeView::showHeader(bool on)
{
    header()->setVisible(on);
}

void XTreeView::setHeaderFields(std::initializer_list<int> columns, bool hide, const char *errorText)
{
    QHeaderView *h = header();
    if (!h)
        nullPointerHandling(__FILE__, __LINE__, "header() == NULL");
    const int sections = h->count();
    // There must be fewer columns than header sections, e.g. 3 columns pass on a 4-section header
    // and 4 do not. On refusal, errorText's two $ receive the column count and the section count.
    if (static_cast<int>(columns.size()) >= sections) {
        logError(errorText, columns.size(), sections);
        return;
    }
    for (const int column : columns)
        h->setSectionHidden(column, hide);
    // Showing columns also sets the first column to 200 pixels wide.
    if (!hide)
        h->resizeSection(0, 200);
}

void XTreeView::hideHeaderFields(std::initializer_list<int> columns)
{
    setHeaderFields(columns, true, "XTreeView::hideHeaderFields, index $, we have $ items");
}

void XTreeView::showHeaderFields(std::initializer_list<int> columns)
{
    setHeaderFields(columns, false, "XTreeView::showHeaderFields, index $, we have $ items");
}

void XTreeView::setBackground(const QColor &colour)
{
    const QString name = colour.name();
    // $(BG) becomes the colour's #rrggbb name, and any other key is left as its own name.
    setStyleSheet(replace_variables(QStringLiteral(".QTreeView { background: $(BG); }"),
        [&name](const QString &key) { return key == QLatin1String("BG") ? name : key; }));
}

bool XTreeView::event(QEvent *e)
{
    if (e->type() == QEvent::Enter)
        listenerEnterLeave.fire(true);
    else if (e->type() == QEvent::Leave)
        listenerEnterLeave.fire(false);
    return QTreeView::event(e);
}

QPoint XTreeView::contextMenuPos() const
{
    // Set only while a keyboard menu request is being reported; otherwise menus open at the
    // pointer.
    return m_keyMenuAt ? *m_keyMenuAt : QCursor::pos();
}

void XTreeView::contextMenuEvent(QContextMenuEvent *e)
{
    // The pointer's request is told at the right button's release.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        // Ignoring the event lets it go on to the parent widget, while mouseReleaseEvent reports
        // the mouse's request itself.
        e->ignore();
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    scrollTo(current);
    // The position just below the current row's rectangle, read through contextMenuPos by the
    // listeners fired next.
    m_keyMenuAt = XTools::menu_pos_below(viewport(), visualRect(current));
    const QPointer<XTreeView> alive(this);
    listenerContextMenu.fire(current);
    // A listener may delete the view, so the member is reset only if the view still lives.
    if (alive)
        m_keyMenuAt.reset();
}

void XTreeView::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeView::mouseReleaseEvent(e);
    // A middle-button release acts as a double click. A right-button release fires the menu
    // listener with the row of the last press on an item.
    if (e->button() == Qt::MiddleButton)
        mouseDoubleClickEvent(e);
    else if (e->button() == Qt::RightButton)
        listenerContextMenu.fire(m_lastPressed);
}

} // namespace qel
