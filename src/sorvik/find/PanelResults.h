#pragma once

#include "find/FileResult.h"
#include "find/FileResultModel.h"
#include "preview/ContextPreviews.h"

#include "qel/XEventListener.h"
#include "qel/XFindStats.h"
#include "qel/vistra/XPanel.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qel {
class Preview;
class PreviewAscii;
class XBrowser;
class XPanelStacked;
class XSplitter;
class XTableViewClassic;
} // namespace qel

namespace sorvik {

class XContainerPreviews;

// The result panel of a main window: the result table on the left; on the
// right either the summary page or the preview of the selected file, its hits
// marked. Content mode shows FileResults ordered by hits, names mode plain
// file entries ordered by path. GUI thread only.
class PanelResults : public qel::XPanel
{
public:
    PanelResults();
    ~PanelResults() override;

    // Builds the panel once.
    void setup();
    // Content results (moved in): ordered by hits, most first.
    void setFileResults(std::vector<FileResult> &&results);
    // Names results (moved in): ordered by path, the Hits column hidden.
    // inPathOrder: the names already stand in that order (sorted where they
    // were listed), so the panel neither sorts nor checks them.
    void setFileResultsSimple(std::vector<QFileInfo> &&names, bool inPathOrder = false);
    // 0 the summary page, 1 the preview; other values do nothing.
    void show_right_view(int index);

    // The summary pages; the start time in microseconds since the epoch.
    void set_summary(std::uint64_t startMicros, const qel::XFindStats &stats, const QString &folder,
                     const QString &expression);
    void set_summary_simple(std::uint64_t startMicros, const qel::XFindStats &stats, const QString &folder);
    // The page itself, for an elapsed time in microseconds; an empty
    // expression with `content` false gives the names form.
    static QString summaryHtml(std::uint64_t elapsedMicros, const qel::XFindStats &stats, const QString &folder,
                               const QString &expression, bool content, bool dark);

    // The row selected in the table (content and names mode).
    void on_jump_to_result(int row);
    void on_jump_to_result_simple(int row);

    bool isFullMode() const { return fullMode; }
    // Content (true) or names mode before the first results: the mode setup
    // starts the panel in. Filling the panel sets it again.
    void setFullMode(bool on) { fullMode = on; }
    FileResultModel &model() { return m_model; }
    qel::XTableViewClassic *table() const { return tableView; }
    qel::XBrowser *summaryBrowser() const { return browser; }
    qel::XPanelStacked *rightStack() const { return stackRight; }
    XContainerPreviews *container() const { return containerPreviews; }
    ContextPreviews &contextPreviews() { return contextResult; }
    // The preview on the container's current page (null before setup).
    qel::Preview *currentPreview() const;
    // The container's text preview (the one registered for "txt").
    qel::PreviewAscii *textPreview() const;

    // The id of the layer that holds the hits of the file shown.
    static constexpr std::uint32_t LAYER_HITS = 1000;
    // Qt's predefined green, fully opaque.
    static constexpr std::uint32_t COLOR_HITS = 0xFF00FF00u;

    qel::XEventListener<std::function<void(const QFileInfo &)>> listenerContextMenuSimple;
    qel::XEventListener<std::function<void(const FileResult &)>> listenerContextMenu;
    qel::XEventListener<std::function<void(const QFileInfo &)>> listenerDoubleClickSimple;
    qel::XEventListener<std::function<void(const FileResult &)>> listenerDoubleClick;

private:
    void onTableHeaderSelected(int column);
    void onContextRow(int row);
    void onDoubleClickRow(int row);
    void setHeader(bool names);
    // Widens the size, date and hits columns to their widest cells.
    void fitNumberColumns(bool names);
    bool dragWithControl(const QFileInfo &file, const char *logText);

    bool fullMode = true;
    qel::XSplitter *splitter = nullptr;
    qel::XTableViewClassic *tableView = nullptr;
    XContainerPreviews *containerPreviews = nullptr;
    ContextPreviews contextResult;
    qel::XPanel *panelSummary = nullptr;
    qel::XPanelStacked *stackRight = nullptr;
    FileResultModel m_model;
    qel::XBrowser *browser = nullptr;
};

} // namespace sorvik
