#pragma once

#include "preview/AbstractPreviewDir.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

namespace qel {
class XNode;
class XPanelStacked;
class XSplitter;
class XTableViewClassic;
}

namespace sorvik {

class LimitedPreviewContainer;
class PanelThumbs;
class ThumbLoader;

// The folder preview of a main window's container: the folder's entries as a
// table (name with icon, size, date; sorted by a header click) or as a grid of
// thumbnails, and below a container of its own in which the inner chooser
// "CONTEXT-RIGHT-DIR" shows the selected entry, or the folder's summary page.
// Entries are listed on the pool and the newest request wins, so a folder of
// any size never holds up the GUI thread; thumbnails of the visible tiles load
// on the loader's pool. The splitter's position is kept in the preview's node.
// GUI thread.
class PreviewDir : public AbstractPreviewDir
{
public:
    enum VIEW { TABLE = 0, THUMB = 1 };
    class Impl;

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
    bool is_hidden_files() const override;
    ContextPreviews *context_previews() override;
    void onDeepInfo() override;
    QPoint contextMenuPos() const override;

    // The entry of the row last entered by the mouse while the mouse is in the table.
    QFileInfo file_under_cursor() const;
    int thumb_size() const;
    void set_thumb_size(int width);
    std::unordered_set<QString, qel::QHashString> text_file_extensions() const;
    // The entries of the table, in row order.
    const QList<QFileInfo> &listing() const;
    // True from a request until its entries are in the table or the grid.
    bool is_listing() const;
    // The entries the listings have read so far, all requests together; it
    // grows while a crowded folder is read (any thread).
    std::int64_t entries_read() const;
    int view() const;
    // Shows the table or the grid page; the folder is shown again by the next open_file.
    void switch_view(int view);

    // The parts, null before ini.
    qel::XTableViewClassic *table() const;
    PanelThumbs *thumbs() const;
    ThumbLoader *thumb_loader() const;
    qel::XSplitter *splitter() const;
    qel::XPanelStacked *view_stack() const;
    LimitedPreviewContainer *inner_container() const;

    // Switches the active main window's folder view between table and
    // thumbnails and shows its folder again, with `window` as owner.
    static void on_active_win_view(QWidget *window, int view);

private:
    std::unique_ptr<Impl> d;
};

} // namespace sorvik
