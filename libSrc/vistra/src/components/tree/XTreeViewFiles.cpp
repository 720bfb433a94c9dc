/*
 * Shows the whole file system as a tree: a QFileSystemModel watching "/" feeds a
 * ProxyView_FS_Model, which the view displays. Each raw index listener of the base view is turned
 * into a file listener that receives the entry's QFileInfo, and only for entries still on disk.
 * Opening or selecting a path expands its ancestors, selects it and scrolls to it. The view keeps
 * scrolling to it as folders on its way finish listing, for up to ten seconds or until the user
 * scrolls or presses. Hover tint, header columns and the saved header state are handled here too.
 */
#include "qel/vistra/XTreeViewFiles.h"

#include "VistraInit_p.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTools.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace qel {

namespace {

// Folders and files without "." and ".."; QDir::Hidden is added when hidden entries are wanted.
constexpr QDir::Filters kFilterNoHidden = QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot;
// How long a selected path is scrolled to again as folders on its way finish listing.
constexpr qint64 kPendingScrollMs = 10000;

// `dir` is the folder or one of its ancestors.
bool isOnTheWay(const QString &dir, const QString &folder)
{
    // The added slash keeps "/home" from matching "/homework": "/home/a" passes and "/homework"
    // does not. A dir that already ends in "/", such as the root, is used as is.
    return folder == dir || folder.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}

} // namespace

void XTreeViewFiles::FileSystemModel::sort(int column, Qt::SortOrder order)
{
    // Repeated calls are skipped while the filter, name filters and their disabling mode are
    // unchanged since the last sort; changing any of them lets the next call sort again.
    if (m_sorted && filter() == m_filters && nameFilters() == m_nameFilters &&
        nameFilterDisables() == m_nameFilterDisables)
        return;
    m_sorted = true;
    m_filters = filter();
    m_nameFilters = nameFilters();
    m_nameFilterDisables = nameFilterDisables();
    QFileSystemModel::sort(column, order);
}

XTreeViewFiles::XTreeViewFiles()
{
    // Hidden entries are listed from the start; set_hidden_files switches them on or off.
    m_modelFS.setFilter(kFilterNoHidden | QDir::Hidden);
    // Turned on before the source is set; the proxy turns it off during large insertions and back
    // on once they are listed.
    m_modelProxy.setDynamicSortFilter(true);
    m_modelProxy.setSourceModel(&m_modelFS);
    setModel(&m_modelProxy);
    // The top level: the model watches "/", the view's root stays the
    // invisible root above it, so "/" is the one top-level row.
    m_modelFS.setRootPath(QDir::rootPath());

    listenerClicked += [this](const QModelIndex &i) {
        reportFile(listenerClickedFile, i, "XTreeViewFiles::XTreeViewFiles, click");
    };
    listenerDoubleClicked += [this](const QModelIndex &i) {
        reportFile(listenerDoubleClickedFile, i, "XTreeViewFiles::XTreeViewFiles, doubleClick");
    };
    listenerExpanded += [this](const QModelIndex &i) {
        reportFile(listenerExpandedDir, i, "XTreeViewFiles::XTreeViewFiles, expanded");
    };
    listenerContextMenu += [this](const QModelIndex &i) {
        reportFile(listenerContextMenuFile, i, "XTreeViewFiles::XTreeViewFiles, context menu");
    };
    listenerEntered += [this](const QModelIndex &i) {
        // The whole row is tinted, whichever column the mouse is over.
        m_hoverIndex = i.isValid() ? i.sibling(i.row(), 0) : QModelIndex();
        reportFile(listenerHoverFile, i, "XTreeViewFiles::XTreeViewFiles, entered");
        // The hover file is replaced only by an entry that still exists; otherwise the previous
        // one stays.
        const QFileInfo info = fileFromModelIndex(i);
        if (i.isValid() && QFileInfo::exists(info.absoluteFilePath()))
            m_hoverFile = info;
    };
    listenerPressed += [this](const QModelIndex &i) {
        logDebug("XTreeViewFiles::XTreeViewFiles - mouse press");
        reportFile(listenerPressedFile, i, "XTreeViewFiles::XTreeViewFiles, pressed");
        // Control held at the press hands the entry to XTools::drop_file, and the modifier is
        // reset whether or not an entry was hit.
        if (XTools::is_modifier_control()) {
            if (i.isValid())
                XTools::drop_file(this, fileFromModelIndex(i));
            // The drag swallowed the release of Control.
            XTools::set_modifier(0);
        }
    };
    listenerEnterLeave += [this](bool entered) {
        if (entered)
            return;
        // Leaving the view clears the tint and repaints it.
        m_hoverIndex = QModelIndex();
        viewport()->update();
    };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged,
        [this](const QItemSelection &selected, const QItemSelection &) {
            const QModelIndexList indexes = selected.indexes();
            // Only the first selected index is reported; with whole-row selection it is one cell
            // of the new row.
            if (!indexes.isEmpty() && indexes.first().isValid())
                reportFile(listenerSelectedFile, indexes.first(), "XTreeViewFiles::XTreeViewFiles, SELECTION EVENT");
        });
    // Rows listed above a selected path push it out of sight: a large folder is
    // rarely listed within the first scroll's delay, so the path is scrolled to
    // again when a folder on its way has been listed, until the user scrolls
    // or presses, or for a few seconds.
    connect(&m_modelFS, &QFileSystemModel::directoryLoaded, [this](const QString &dir) {
        if (m_pendingScroll.isEmpty())
            return;
        // The pending path lapses 10 s after the last openDir_sel_File, but this is checked only
        // when a folder finishes listing.
        if (m_pendingSince.elapsed() > kPendingScrollMs) {
            m_pendingScroll.clear();
            return;
        }
        // Example: a pending "/a/b/c.txt" lies in "/a/b", so listing "/", "/a" or "/a/b" scrolls
        // again, while listing "/a/x" does not.
        if (isOnTheWay(dir, QFileInfo(m_pendingScroll).absolutePath()))
            async_scrollToPath(m_pendingScroll, 50);
    });
    // Any scroll-bar action, like any press below, stops the follow-up scrolling.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, [this](int) { m_pendingScroll.clear(); });
    listenerPressed += [this](const QModelIndex &) { m_pendingScroll.clear(); };
    connect(&m_modelFS, &QFileSystemModel::rootPathChanged,
        [this](const QString &newPath) { listenerRootPath.fire(newPath); });
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

XTreeViewFiles::~XTreeViewFiles()
{
    // The models go before the view's base: let the view drop them first.
    QTreeView::setModel(nullptr);
}

void XTreeViewFiles::setModel(QAbstractItemModel *model)
{
    logDebug("XTreeViewFiles::setModel");
    XTreeView::setModel(model);
}

void XTreeViewFiles::reportFile(FileListener &listener, const QModelIndex &proxyIndex, const char *debugText)
{
    if (!proxyIndex.isValid())
        return;
    const QFileInfo info = fileFromModelIndex(proxyIndex);
    // The entry may be gone since the model listed it; the model's record
    // keeps the state it had when it was listed.
    if (!QFileInfo::exists(info.absoluteFilePath()))
        return;
    if (m_debug.load())
        logDebug("$, $", debugText, info.absoluteFilePath());
    listener.fire(info);
}

void XTreeViewFiles::set_root_path(const QString &path)
{
    logDebug("XTreeViewFiles::set_root_path, path '$'", path);
    // Empty or "/" shows the drive level: the view's root is the invisible root, so "/" is its one
    // top row. The model's root path is left unchanged, so listenerRootPath is fired by hand after
    // 500 ms.
    if (path.isEmpty() || path == QDir::rootPath()) {
        m_driveLevel.store(true);
        setRootIndex(QModelIndex());
        const QPointer<XTreeViewFiles> alive(this);
        XTools::run_in_gui_thread(
            [alive]() {
                if (alive)
                    alive->listenerRootPath.fire(QDir::rootPath());
            },
            500);
        return;
    }
    m_driveLevel.store(false);
    // Here the model watches the path and the view's root becomes that folder; if the path
    // changed, rootPathChanged reaches listenerRootPath through the constructor's connection.
    const QModelIndex root = m_modelFS.setRootPath(path);
    setRootIndex(m_modelProxy.mapFromSource(root));
}

QString XTreeViewFiles::rootPath() const
{
    return m_modelFS.rootPath();
}

bool XTreeViewFiles::isValidPath(const QString &path) const
{
    // True only for paths that the proxy maps to a valid index, which excludes rows its filter
    // rejects.
    return !path.isEmpty() && m_modelProxy.index(path, 0).isValid();
}

QModelIndex XTreeViewFiles::indexFromDir(const QString &path) const
{
    return m_modelProxy.index(path, 0);
}

void XTreeViewFiles::openDir(const QString &path)
{
    openDir_sel_File(path, false, true);
}

void XTreeViewFiles::selectFile(const QString &path, bool expand)
{
    openDir_sel_File(path, true, expand);
}

void XTreeViewFiles::selectFile(const QFileInfo &info, bool expand)
{
    openDir_sel_File(info.absoluteFilePath(), true, expand);
}

void XTreeViewFiles::openDir_sel_File(const QString &path, bool select, bool expand)
{
    logDebug("XTreeViewFiles::openDir_sel_File, <<<$>> ", path);
    if (path.isEmpty()) {
        logError("XTreeViewFiles::openDir_sel_File, strFile <> empty");
        return;
    }
    if (!QFileInfo::exists(path)) {
        logError("XTreeViewFiles::openDir_sel_File, <<<$>>> does not exist!", path);
        return;
    }
    QString target = path;
    // When only folders are listed, a file path is replaced by its folder.
    if (isDirOnly() && fileExists(path)) {
        target = getDirPath(path);
        logDebug("XTreeViewFiles::openDir_sel_File, open dir <<<$>>> !", path);
    }
    const QModelIndex index = m_modelProxy.index(target, 0);
    if (!index.isValid()) {
        logError("XTreeViewFiles::openDir_sel_File, <<<$>> not valid", target);
        return;
    }
    // Ancestors are collected from the target upward and expanded from the top down, so each
    // parent is open before its child; the target itself is expanded only when expand is true.
    std::vector<QModelIndex> chain;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it != index || expand)
            this->expand(*it);
    }
    // Looked up again, as expanding can change the proxy's rows and leave the first index out of
    // date.
    const QModelIndex again = m_modelProxy.index(target, 0);
    QItemSelectionModel *selection = selectionModel();
    if (again.isValid() && selection) {
        // Also the keyboard's current entry: the arrow keys and the Menu key
        // go on from the folder the window shows.
        if (select)
            selection->setCurrentIndex(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Scrolled once after 50 ms; the directoryLoaded handler scrolls again while
        // m_pendingScroll holds the path.
        async_scrollToPath(target, 50);
        m_pendingScroll = target;
        m_pendingSince.start();
    }
}

void XTreeViewFiles::async_scrollToPath(const QString &path, std::uint64_t delayMs)
{
    if (path.isEmpty()) {
        logError("XTreeViewFiles::async_scrollToPath, dir == ''");
        return;
    }
    const QPointer<XTreeViewFiles> alive(this);
    XTools::run_in_gui_thread(
        [alive, path]() {
            if (!alive)
                return;
            // The path is resolved again when the call runs, as rows may have moved or gone in the
            // meantime.
            const QModelIndex index = alive->m_modelProxy.index(path, 0);
            if (!index.isValid()) {
                logDebug("XTreeViewFiles::async_scrollToPath, <<<$>>>, mi not valid", path);
                return;
            }
            alive->scrollTo(index, QAbstractItemView::EnsureVisible);
        },
        static_cast<unsigned>(std::min<std::uint64_t>(delayMs, 0xFFFFFFFFu)));
}

void XTreeViewFiles::selectFirstFile()
{
    logDebug("XTreeViewFiles::selectFirstFile");
    QAbstractItemModel *m = model();
    if (!m)
        nullPointerHandling(__FILE__, __LINE__, "m == NULL");
    const QModelIndex root = rootIndex();
    logDebug("XTreeViewFiles::selectFirstFile, row count:$, column count:$", m->rowCount(root), m->columnCount(root));
    const QModelIndex first = m->index(0, 0, root);
    if (!first.isValid()) {
        logDebug("XTreeViewFiles::selectFirstFile, a");
        return;
    }
    // Selects the first child of the first top-level row, when the model already reports one, e.g.
    // the first entry under "/" at the drive level. Nothing is expanded for it.
    if (m->rowCount(first) > 0) {
        logDebug("XTreeViewFiles::selectFirstFile - sel");
        if (QItemSelectionModel *selection = selectionModel())
            selection->select(m->index(0, 0, first), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

QFileInfo XTreeViewFiles::selectedFile() const
{
    logDebug("XTreeViewFiles::selectedFile");
    const QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return QFileInfo();
    // selectedIndexes holds every column of a selected row; the first one is used.
    const QModelIndexList indexes = selection->selectedIndexes();
    if (indexes.isEmpty()) {
        logDebug("XTreeViewFiles::selectedFile, 1");
        return QFileInfo();
    }
    if (!indexes.first().isValid())
        return QFileInfo();
    const QFileInfo info = fileFromModelIndex(indexes.first());
    logDebug("XTreeViewFiles::selectedFile, <<<$>>>", qt::toString(info));
    logDebug("XTreeViewFiles::selectedFile, rp<<<$>>>", rootPath());
    return info;
}

QModelIndex XTreeViewFiles::selected_ModelIndex() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return QModelIndex();
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? QModelIndex() : indexes.first();
}

QFileInfo XTreeViewFiles::fileFromModelIndex(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return QFileInfo();
    // Proxy indexes are mapped to the source before the file system model reads them.
    return m_modelFS.fileInfo(m_modelProxy.mapToSource(proxyIndex));
}

QFileInfo XTreeViewFiles::current_hoover() const
{
    // The last hovered file is returned only while the pointer is over the view.
    return XTools::is_cursor_inside_widget(this) ? m_hoverFile : QFileInfo();
}

void XTreeViewFiles::remove_filter()
{
    // An empty FileSet makes filterAcceptsRow skip the set check entirely.
    m_modelProxy.set_filter(ProxyView_FS_Model::FileSet());
}

void XTreeViewFiles::invalidateModel()
{
    m_modelProxy.invalidate();
}

void XTreeViewFiles::set_hidden_files(bool on)
{
    // A changed filter also lets the model's next sort call run again.
    m_modelFS.setFilter(on ? kFilterNoHidden | QDir::Hidden : kFilterNoHidden);
}

bool XTreeViewFiles::is_hidden_files() const
{
    return m_modelFS.filter().testFlag(QDir::Hidden);
}

void XTreeViewFiles::showHeaderDetails(bool on)
{
    // Columns 1 to 3 are hidden first, then 1 and 3 are shown again when on is set, so column 2
    // stays hidden either way. The four columns of QFileSystemModel pass the column-count check.
    hideHeaderFields({1, 2, 3});
    if (on)
        showHeaderFields({1, 3});
    showHeader(on);
}

bool XTreeViewFiles::isShowHeaderDetails() const
{
    return !header()->isHidden();
}

void XTreeViewFiles::saveStates(XNode *node)
{
    QEL_CHECK_NULL(node);
    // The header layout is stored as bytes under the header node, which is created if absent;
    // restoreStates reads it back.
    node->getCreateNode(vistraInit::strNodeHeader)->setQByteArray(vistraInit::strAttrHeaderState, header()->saveState());
}

void XTreeViewFiles::restoreStates(XNode *node)
{
    QEL_CHECK_NULL(node);
    XNode *nHeader = node->getCreateNode(vistraInit::strNodeHeader);
    // Without a saved state the header keeps its current layout.
    if (nHeader->hasAttribute(vistraInit::strAttrHeaderState))
        header()->restoreState(nHeader->getQByteArray(vistraInit::strAttrHeaderState));
}

void XTreeViewFiles::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    // Drawn over the finished row, and only under a light style; drawRow's index is matched
    // against the column-0 index stored on hover.
    if (!KernelGUI::isQelStyleDark() && m_hoverIndex.isValid() && index == m_hoverIndex)
        painter->fillRect(option.rect, m_colorHover);
}

} // namespace qel
