#pragma once

#include "preview/AbstractPreviewDir.h"

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QTableView;
class QWidget;

namespace qel {
class XNode;
class XPanel;
}

namespace sorvik {

// The folder preview of a main window's container: a table of the folder's
// entries (folders first, then files; name, size, date). A double click on a
// row reports the entry to listenerDoubleClick, a right click to
// listenerContextMenu. Its node "PreviewDir" is kept but holds nothing yet.
// The folder is read on the pool (a folder may hold many thousands of entries
// or sit on a slow disk); the table shows the newest listing asked for.
// GUI thread.
class PreviewDir : public AbstractPreviewDir
{
public:
    enum VIEW { TABLE = 0, THUMB = 1 };

    PreviewDir();
    ~PreviewDir() override;

    void from_node(qel::XNode *node) override;
    void to_node() override;
    QWidget *widget_preview() override;
    void ini() override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override;
    QString type() const override { return QStringLiteral("PreviewDir"); }
    QString name() const override { return QStringLiteral("dirViewer"); }
    QString author() const override { return QStringLiteral("sorvik"); }
    QString toString() const override { return name() + QStringLiteral(": can handle directories "); }
    void refresh() override;

    void set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions) override;
    void set_hidden_files(bool on) override;
    bool is_hidden_files() const override { return m_hidden; }
    void onDeepInfo() override;

    // The entry of the row last entered by the mouse while the mouse is in the table.
    QFileInfo file_under_cursor() const;
    int thumb_size() const { return m_thumbSize; }
    void set_thumb_size(int width) { m_thumbSize = width; }
    std::unordered_set<QString, qel::QHashString> text_file_extensions() const { return m_textExtensions; }
    // The entries of the table, in row order.
    const QList<QFileInfo> &listing() const { return m_listing; }
    QTableView *table() const { return m_table; }
    // True from open_file or refresh until that folder's entries are in the table.
    bool is_listing() const { return m_listing_pending; }

    // Switches the active main window's folder view between table and thumbnails.
    static void on_active_win_view(QWidget *window, int view);

private:
    class Model;

    void fill(const QString &path);
    const QFileInfo *entryAt(int row) const;

    QPointer<qel::XPanel> m_panel;
    QTableView *m_table = nullptr;
    Model *m_model = nullptr;
    // Counts listings asked for; a listing read for an older count is dropped.
    std::shared_ptr<std::atomic<std::uint64_t>> m_generation = std::make_shared<std::atomic<std::uint64_t>>(0);
    bool m_listing_pending = false;
    qel::XNode *m_node = nullptr;
    QFileInfo m_folder;
    QList<QFileInfo> m_listing;
    QFileInfo m_underMouse;
    std::unordered_set<QString, qel::QHashString> m_textExtensions;
    bool m_hidden = false;
    int m_thumbSize = 128;
};

} // namespace sorvik
