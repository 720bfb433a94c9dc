#pragma once

#include "qel/XFileFilter.h"
#include "qel/vistra/VistraExport.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <unordered_set>

class QFileSystemModel;

namespace qel {

// Sort and filter proxy over a file system model: folders sort before files
// by lower-cased name (under Qt's default descending indicator), and it can
// hide everything but folders and a set of given files. Filter changes take
// effect with invalidateFilter (XTreeViewFiles::invalidateModel). Reads only
// what the model has cached: no disk access of its own. GUI thread.
class VISTRA_EXPORT ProxyView_FS_Model : public QSortFilterProxyModel
{
public:
    using FileSet = std::unordered_set<QFileInfo, QHashFileInfo>;

    ProxyView_FS_Model();
    ~ProxyView_FS_Model() override;

    // A source that is no QFileSystemModel ends the process (null-pointer handler).
    void setSourceModel(QAbstractItemModel *model) override;

    QFileInfo fileInfo(const QModelIndex &proxyIndex) const;
    // Invalid when the model has no such path.
    QModelIndex index(const QString &path, int column) const;
    using QSortFilterProxyModel::index;
    QModelIndex indexFromDir(const QString &path) const;
    QString rootPath() const;
    // Not to be used: the view owns the root (XTreeViewFiles::set_root_path).
    // Ends the process.
    [[noreturn]] void setRootPath(const QString &path);

    // Kept, lower-cased; no operation reads it yet.
    void set_black_list(const QStringList &names);
    void set_filter(const FileSet &filter);
    void setDirOnly(bool on) { m_dirOnly = on; }
    bool isDirOnly() const { return m_dirOnly; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    struct SortKey
    {
        bool dir;
        QString lowerName;
    };
    SortKey sortKey(const QModelIndex &source) const;
    void sortPending();

    QFileSystemModel *model_fs = nullptr;
    QSet<QString> m_blackList;
    bool m_dirOnly = false;
    FileSet m_filter;
    // Large insertions wait unsorted for one sort.
    bool m_sortPending = false;
    QTimer m_sortTimer;
    // Sort keys by the model's entry (its index's internal pointer).
    mutable QHash<const void *, SortKey> m_sortKeys;
};

} // namespace qel
