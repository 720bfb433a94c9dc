#include "qel/vistra/ProxyView_FS_Model.h"

#include "qel/ExitCodes.h"
#include "qel/Logger.h"
#include "qel/XError.h"

#include <QFileSystemModel>

namespace qel {

namespace {

// From this many rows on, an insertion is sorted as a whole.
constexpr int kBatchRows = 32;
// The longest time rows of such an insertion stay unsorted.
constexpr int kSortLatestMs = 1000;

} // namespace

ProxyView_FS_Model::ProxyView_FS_Model() = default;

ProxyView_FS_Model::~ProxyView_FS_Model() = default;

void ProxyView_FS_Model::setSourceModel(QAbstractItemModel *model)
{
    model_fs = dynamic_cast<QFileSystemModel *>(model);
    if (!model_fs)
        nullPointerHandling(__FILE__, __LINE__, "model_fs == NULL");
    QSortFilterProxyModel::setSourceModel(model);
    // A sorted proxy puts each new row at its place and tells the view row by
    // row, and every sort asks the model for two indexes per comparison: a
    // folder listed in batches of thousands would hold the GUI thread for
    // seconds. Large batches are appended as they come and sorted once, when
    // the folder is listed (or a second later). These connections come after
    // the proxy's own, so they run around its handling of the same signals.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &, int first, int last) {
            if (last - first + 1 >= kBatchRows && sortColumn() >= 0 && dynamicSortFilter()) {
                m_sortPending = true;
                setDynamicSortFilter(false);
            }
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int, int) {
        if (m_sortPending && !m_sortTimer.isActive())
            m_sortTimer.start();
    });
    connect(model_fs, &QFileSystemModel::directoryLoaded, this, [this](const QString &) { sortPending(); });
    m_sortTimer.setSingleShot(true);
    m_sortTimer.setInterval(kSortLatestMs);
    connect(&m_sortTimer, &QTimer::timeout, this, [this] { sortPending(); });
    // A key names its entry as long as the model's entry lives; entries go
    // only with removed rows or a reset.
    const auto forget = [this] { m_sortKeys.clear(); };
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
}

void ProxyView_FS_Model::sortPending()
{
    if (!m_sortPending)
        return;
    m_sortPending = false;
    m_sortTimer.stop();
    // Turning dynamic sorting on again sorts every listed folder once.
    setDynamicSortFilter(true);
}

QFileInfo ProxyView_FS_Model::fileInfo(const QModelIndex &proxyIndex) const
{
    return model_fs ? model_fs->fileInfo(mapToSource(proxyIndex)) : QFileInfo();
}

QModelIndex ProxyView_FS_Model::index(const QString &path, int column) const
{
    if (!model_fs)
        return QModelIndex();
    return mapFromSource(model_fs->index(path, column));
}

QModelIndex ProxyView_FS_Model::indexFromDir(const QString &path) const
{
    return index(path, 0);
}

QString ProxyView_FS_Model::rootPath() const
{
    return model_fs ? model_fs->rootPath() : QString();
}

void ProxyView_FS_Model::setRootPath(const QString &)
{
    exitApp(QStringLiteral("ProxyView_FS_Model::set_root_path - mist"), 3);
}

void ProxyView_FS_Model::set_black_list(const QStringList &names)
{
    for (const QString &name : names)
        m_blackList.insert(name.toLower());
}

void ProxyView_FS_Model::set_filter(const FileSet &filter)
{
    if (&filter != &m_filter)
        m_filter = filter;
}

bool ProxyView_FS_Model::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (sourceRow >= 0 && model_fs) {
        const QModelIndex source = model_fs->index(sourceRow, 0, sourceParent);
        if (source.isValid()) {
            // The model's cached kind: asking the file would stat on the GUI thread.
            if (m_dirOnly && !model_fs->isDir(source))
                return false;
            if (!m_filter.empty() && m_filter.count(model_fs->fileInfo(source)) > 0)
                return false;
        }
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool ProxyView_FS_Model::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (sortColumn() != 0 || !model_fs) {
        logError("ProxyView_FS_Model::lessThan - WHAT ? - should not be here !");
        return QSortFilterProxyModel::lessThan(left, right);
    }
    // Folders after files and names in reverse: under Qt's default
    // descending indicator folders come first, each group A to Z.
    const SortKey l = sortKey(left);
    const SortKey r = sortKey(right);
    if (l.dir != r.dir)
        return r.dir;
    return r.lowerName < l.lowerName;
}

ProxyView_FS_Model::SortKey ProxyView_FS_Model::sortKey(const QModelIndex &source) const
{
    // The model's index points at its entry; the key is made once per entry
    // instead of twice per comparison.
    auto it = m_sortKeys.find(source.internalPointer());
    if (it == m_sortKeys.end())
        it = m_sortKeys.insert(source.internalPointer(), SortKey{model_fs->isDir(source), model_fs->fileName(source).toLower()});
    return *it;
}

} // namespace qel
