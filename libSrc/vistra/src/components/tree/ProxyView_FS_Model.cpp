#include "qel/vistra/ProxyView_FS_Model.h"

#include "qel/ExitCodes.h"
#include "qel/Logger.h"
#include "qel/XError.h"

#include <QFileSystemModel>

namespace qel {

ProxyView_FS_Model::ProxyView_FS_Model() = default;

ProxyView_FS_Model::~ProxyView_FS_Model() = default;

void ProxyView_FS_Model::setSourceModel(QAbstractItemModel *model)
{
    model_fs = dynamic_cast<QFileSystemModel *>(model);
    if (!model_fs)
        nullPointerHandling(__FILE__, __LINE__, "model_fs == NULL");
    QSortFilterProxyModel::setSourceModel(model);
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
    const bool leftDir = model_fs->isDir(left);
    const bool rightDir = model_fs->isDir(right);
    if (rightDir && !leftDir)
        return true;
    if (leftDir && !rightDir)
        return false;
    return model_fs->fileName(right).toLower() < model_fs->fileName(left).toLower();
}

} // namespace qel
