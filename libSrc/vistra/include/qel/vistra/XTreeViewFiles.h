#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/ProxyView_FS_Model.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTreeView.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QModelIndex>
#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

class XNode;

// The framework's folder tree over the file system: a tree view over a
// QFileSystemModel (which lists folders on its own thread) behind a
// ProxyView_FS_Model. Listeners get files, not model indexes, and only for
// entries that still exist. Paths are opened and selected by expanding their
// ancestors and scrolled to once the model had time to load them; the row
// under the mouse is tinted in the light style; the header state is kept in
// a configuration node. Starts at the top level "/" with hidden files shown
// and the header hidden. GUI thread only.
class VISTRA_EXPORT XTreeViewFiles : public XTreeView
{
public:
    using FileListener = XEventListener<std::function<void(const QFileInfo &)>>;

    XTreeViewFiles();
    ~XTreeViewFiles() override;

    QFileSystemModel &get_model_FS() { return m_modelFS; }
    ProxyView_FS_Model &get_model_Proxy() { return m_modelProxy; }

    // Empty or "/": the top level, reported as "/" 500 ms later; a folder:
    // reported by the model when it has taken the new root.
    void set_root_path(const QString &path);
    QString rootPath() const;
    // True while the view shows the top level.
    bool is_root_path() const { return m_driveLevel.load(); }

    bool isValidPath(const QString &path) const;
    QModelIndex indexFromDir(const QString &path) const;
    // Expands the path's ancestors and the path itself.
    void openDir(const QString &path);
    // Expands the ancestors, selects the row (and expands it with `expand`).
    void selectFile(const QString &path, bool expand);
    void selectFile(const QFileInfo &info, bool expand);
    void async_scrollToPath(const QString &path, std::uint64_t delayMs);
    void selectFirstFile();

    QFileInfo selectedFile() const;
    QModelIndex selected_ModelIndex() const;
    // Empty for an invalid index.
    QFileInfo fileFromModelIndex(const QModelIndex &proxyIndex) const;
    // The hovered file while the cursor is inside the view.
    QFileInfo current_hoover() const;
    QColor colorHoover() const { return m_colorHover; }
    void setColorHoover(const QColor &colour) { m_colorHover = colour; }

    void setDirOnly(bool on) { m_modelProxy.setDirOnly(on); }
    bool isDirOnly() const { return m_modelProxy.isDirOnly(); }
    void set_filter(const ProxyView_FS_Model::FileSet &filter) { m_modelProxy.set_filter(filter); }
    void remove_filter();
    // Applies changed switches and filters.
    void invalidateModel();
    void set_hidden_files(bool on);
    bool is_hidden_files() const;
    void set_read_only(bool on) { m_modelFS.setReadOnly(on); }
    bool is_read_only() const { return m_modelFS.isReadOnly(); }
    // Size and date modified beside the name (200 px), with the header; or the name alone.
    void showHeaderDetails(bool on);
    bool isShowHeaderDetails() const;
    void setDebug(bool on) { m_debug.store(on); }
    bool isDebug() const { return m_debug.load(); }

    // The header's state in the attribute "headerState" of the child "Header".
    void saveStates(XNode *node);
    void restoreStates(XNode *node);

    FileListener listenerSelectedFile;
    FileListener listenerClickedFile;
    FileListener listenerPressedFile;
    FileListener listenerDoubleClickedFile;
    FileListener listenerHoverFile;
    FileListener listenerContextMenuFile;
    FileListener listenerExpandedDir;
    XEventListener<std::function<void(const QString &)>> listenerRootPath;

protected:
    void openDir_sel_File(const QString &path, bool select, bool expand);
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void setModel(QAbstractItemModel *model) override;
    void reportFile(FileListener &listener, const QModelIndex &proxyIndex, const char *debugText);

    // The proxy sorts. The model's own sort of every listed batch (by a
    // natural-order collator) would make the proxy sort everything again, so
    // the model sorts only when its filters changed: its sort is where it
    // applies them to rows listed before.
    class FileSystemModel : public QFileSystemModel
    {
    public:
        void sort(int column, Qt::SortOrder order) override;

    private:
        bool m_sorted = false;
        QDir::Filters m_filters;
        QStringList m_nameFilters;
        bool m_nameFilterDisables = true;
    };

    XAtomic<bool> m_debug{false};
    XAtomic<bool> m_driveLevel{true};
    FileSystemModel m_modelFS;
    ProxyView_FS_Model m_modelProxy;
    QColor m_colorHover{120, 120, 120, 50};
    QPersistentModelIndex m_hoverIndex;
    QFileInfo m_hoverFile;
    // The path selected last while folders on its way may still be listed.
    QString m_pendingScroll;
    QElapsedTimer m_pendingSince;
};

} // namespace qel
