/*
 * Builds the results panel: the result table on the left and, on the right, a stack that shows
 * either the preview container or an HTML summary page. setup builds the widgets once and wires
 * the table's listeners; the other methods use the table and browser it creates, so it runs first.
 * A result list arrives through setFileResults (content mode) or setFileResultsSimple (names
 * mode): each empties the views, moves the list into the model, sorts it, sets the row count and
 * then the header. Selecting a row goes by fullMode either to a text or hex preview that shows the
 * row's marks, or to the preview chooser of contextResult.
 */
#include "find/PanelResults.h"

#include "config/WinSorvikConfig.h"
#include "find/MiddleElideDelegate.h"
#include "preview/XContainerPreviews.h"
#include "win/WinSorvik.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"

#include <QColor>
#include <QHeaderView>
#include <QPointer>

#include <algorithm>
#include <climits>

namespace sorvik {

namespace {

const QString kHtmlHead = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n");

} // namespace

PanelResults::PanelResults() = default;

PanelResults::~PanelResults() = default;

void PanelResults::setup()
{
    // A second call returns here; tableView is set only by this method, so it shows that the panel
    // is already built.
    if (tableView) {
        qel::logWarn("PanelResults::setup, already set up");
        return;
    }
    // 1. The right-hand stack and the table.
    stackRight = new qel::XPanelStacked();
    tableView = new qel::XTableViewClassic();
    tableView->set_args(true, qel::GROWABLE);
    tableView->setObjectName(QStringLiteral("tableResult"));
    // Only the Path column is drawn cut in the middle; the table is the delegate's parent, so the
    // delegate lives as long as the table.
    tableView->setItemDelegateForColumn(FileResultModel::COL_PATH, new MiddleElideDelegate(tableView));

    // 2. The preview container and its chooser.
    containerPreviews = new XContainerPreviews();
    containerPreviews->setObjectName(QStringLiteral("containerResult"));
    stackRight->add_widget(containerPreviews);
    contextResult.setName(QStringLiteral("CONTEXT-RESULT"));
    contextResult.ini(tableView, containerPreviews);
    containerPreviews->addStandardPreviews();

    // 3. The summary page.
    panelSummary = new qel::XPanel(true);
    panelSummary->setObjectName(QStringLiteral("resultSummary"));
    panelSummary->setMargins(0, 0, 0, 0);
    browser = panelSummary->createBrowser(true);
    // A click on a link in the summary neither changes the page nor opens an outside browser.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    stackRight->add_widget(panelSummary);

    // 4. The panel: table | stack.
    if (!lay)
        set_args(Qt::Horizontal, qel::GROWABLE, QMargins(0, 0, 0, 0), 0);
    setMargins(0, 0, 0, 0);
    setSpacing(0);
    splitter = createSplitter(true, tableView, stackRight, true);
    // The right-hand stack takes the extra width when the panel grows, so the table keeps its
    // width.
    splitter->setStretchFactor(1, 1);
    // The table meets its model once here: a first result then changes the
    // rows only, not the view's model.
    m_model.setColumnCount(FileResultModel::COL_PATH + 1);
    tableView->setModel(&m_model);

    // 5. The table's listeners.
    tableView->listenerSortColumn = [this](int column) { onTableHeaderSelected(column); };
    // fullMode is read at each selection, so a row opens the view that fits the mode of the last
    // result list.
    tableView->listenerSelectedRow = [this](int row) {
        if (fullMode)
            on_jump_to_result(row);
        else
            on_jump_to_result_simple(row);
    };
    // Entering a row is wired to do nothing.
    tableView->listenerEnteredRow = [](int) {};
    tableView->listenerContextMenuRow = [this](int row) { onContextRow(row); };
    tableView->listenerDoubleClicked = [this](const QModelIndex &index) { onDoubleClickRow(index.row()); };

    // 6. A double click inside a preview opens its file on its own.
    containerPreviews->setPreviewListener([](const qel::Preview *preview) {
        if (preview)
            WinSorvik::open_stand_alone_preview(preview->file_info());
    });
}

void PanelResults::onContextRow(int row)
{
    qel::logDebug("PanelResults::setup, context at row:$, model row count:$", row, m_model.rowCount());
    // A row outside the model's row count fires no listener.
    if (row < 0 || row >= m_model.rowCount())
        return;
    // Content mode hands over the whole result with its marks; names mode only the file entry.
    if (fullMode)
        listenerContextMenu.fire(m_model.fileResultFromRow(row));
    else
        listenerContextMenuSimple.fire(m_model.fromRow(row));
}

void PanelResults::onDoubleClickRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    qel::logDebug("PanelResults::setup, double click");
    if (fullMode) {
        const FileResult &result = m_model.fileResultFromRow(row);
        qel::logDebug("PanelResults::setup, double click, fileResult <<<$>>>", result.toString());
        listenerDoubleClick.fire(result);
    } else {
        const QFileInfo fi = m_model.fromRow(row);
        qel::logDebug("PanelResults::setup, double click, fi <<<$>>>", fi.absoluteFilePath());
        listenerDoubleClickSimple.fire(fi);
    }
}

void PanelResults::setHeader(bool names)
{
    tableView->setModel(&m_model);
    tableView->setHeaderLabelsExt({{qel::xt(QStringLiteral("Name")), true},
                                   {qel::xt(QStringLiteral("Size")), true},
                                   {qel::xt(QStringLiteral("Date")), true},
                                   {qel::xt(QStringLiteral("Hits")), true},
                                   {qel::xt(QStringLiteral("Path")), true}});
    QHeaderView *h = tableView->horizontalHeader();
    // Starting widths in pixels; fitNumberColumns may widen the number columns, and the Path
    // column takes what is left.
    h->resizeSection(FileResultModel::COL_HITS, 80);
    h->resizeSection(FileResultModel::COL_DATE, 160);
    h->resizeSection(FileResultModel::COL_SIZE, 100);
    h->resizeSection(FileResultModel::COL_NAME, 240);
    h->setStretchLastSection(true);
    h->setVisible(true);
    fitNumberColumns(names);
    if (names) {
        // DOWN stands for ascending here (onTableHeaderSelected passes DOWN as ascending): Path
        // DOWN marks names sorted by path ascending, and Hits UP marks results sorted by hits with
        // the most first, as the two setters sort them.
        tableView->setSortColum(FileResultModel::COL_PATH, qel::XHeaderView::SORT::DOWN);
        tableView->setColumnHidden(FileResultModel::COL_HITS, true);
    } else {
        tableView->setSortColum(FileResultModel::COL_HITS, qel::XHeaderView::SORT::UP);
        tableView->setColumnHidden(FileResultModel::COL_HITS, false);
    }
}

void PanelResults::fitNumberColumns(bool names)
{
    // The widths above are for small numbers in the standard font: a size of
    // a gigabyte or more, a large hit count or a larger font would be cut to
    // "1...". The widest cell of each number column is its largest value.
    const std::size_t held = names ? m_model.arNames.size() : m_model.arResults.size();
    // The lesser of the views' row count and the held list, capped at INT_MAX, so the scan never
    // reads past the vector.
    const int rows = std::min(m_model.rowCount(), int(std::min<std::size_t>(held, INT_MAX)));
    if (rows <= 0)
        return;
    int biggest = 0;
    int most = 0;
    // Starts at -1 so the first row is taken even when its size is 0.
    qint64 size = -1;
    std::uint64_t hits = 0;
    // One pass finds the largest size and the most hits; a strict comparison keeps the first of
    // equal rows, so sizes 5, 9, 9 give row 1.
    for (int row = 0; row < rows; ++row) {
        const qint64 rowSize = names ? m_model.arNames[std::size_t(row)].size() : m_model.arResults[std::size_t(row)].fi.size();
        if (rowSize > size) {
            size = rowSize;
            biggest = row;
        }
        if (!names && m_model.arResults[std::size_t(row)].hits() > hits) {
            hits = m_model.arResults[std::size_t(row)].hits();
            most = row;
        }
    }
    QHeaderView *h = tableView->horizontalHeader();
    // A shown grid line adds one pixel to each cell.
    const int grid = tableView->showGrid() ? 1 : 0;
    const auto fit = [&](int column, int row) {
        // Each column is made wide enough for both its widest cell and its header label, and is
        // widened only, never narrowed.
        const int cell = tableView->sizeHintForIndex(m_model.index(row, column)).width() + grid;
        const int need = std::max(cell, h->sectionSizeHint(column));
        if (need > h->sectionSize(column))
            h->resizeSection(column, need);
    };
    fit(FileResultModel::COL_SIZE, biggest);
    // Every date has the same fixed form, so the first row stands for all rows.
    fit(FileResultModel::COL_DATE, 0);
    if (!names)
        fit(FileResultModel::COL_HITS, most);
}

void PanelResults::setFileResults(std::vector<FileResult> &&results)
{
    fullMode = true;
    qel::logDebug("PanelResults::setFileResults, ar.size():$", results.size());
    // Taken before the vector is moved into the model.
    const int rows = static_cast<int>(results.size());
    // The views let go of the old rows before the list changes under them.
    m_model.setRowCount(0);
    m_model.setColumnCount(FileResultModel::COL_PATH + 1);
    m_model.setResults(std::move(results));
    // The most hits come first, which is the order the Hits indicator shows after setHeader.
    m_model.sort(FileResultModel::COL_HITS, false);
    m_model.setRowCount(rows);
    setHeader(false);
}

void PanelResults::setFileResultsSimple(std::vector<QFileInfo> &&names, bool inPathOrder)
{
    fullMode = false;
    qel::logDebug("PanelResults::setFileResultsSimple, ar.size():$", names.size());
    const int rows = static_cast<int>(names.size());
    m_model.setRowCount(0);
    m_model.setColumnCount(FileResultModel::COL_PATH + 1);
    m_model.setResultsSimple(std::move(names));
    // A list the listing thread already sorted with sortNamesByPath is not sorted again on the GUI
    // thread.
    if (!inPathOrder)
        m_model.sort(FileResultModel::COL_PATH, true);
    m_model.setRowCount(rows);
    setHeader(true);
}

void PanelResults::onTableHeaderSelected(int column)
{
    qel::XHeaderView *h = tableView->header();
    // Flips the active column's direction: UP becomes DOWN, any other state becomes UP.
    const auto sorting = h->activeColumn().sorting == qel::XHeaderView::SORT::UP ? qel::XHeaderView::SORT::DOWN
                                                                                  : qel::XHeaderView::SORT::UP;
    tableView->setSortColum(h->activeColumn().index, sorting);
    qel::logDebug("PanelResults::onTableHeaderSelected, column:$, sort:$", column,
                  sorting == qel::XHeaderView::SORT::DOWN ? QStringLiteral("DOWN") : QStringLiteral("UP"));
    // DOWN is passed as ascending, so a first click on a Hits column sorted UP gives the fewest
    // hits first.
    m_model.sort(column, sorting == qel::XHeaderView::SORT::DOWN);
    // The rows were reordered in place, so the views are reset to read every row again.
    m_model.refreshAll();
}

void PanelResults::show_right_view(int index)
{
    if (!stackRight)
        return;
    // 0 shows the summary, 1 the previews; any other index leaves the stack as it is.
    if (index == 0)
        stackRight->setCurrentWidget(panelSummary);
    else if (index == 1)
        stackRight->setCurrentWidget(containerPreviews);
}

qel::Preview *PanelResults::currentPreview() const
{
    return containerPreviews ? containerPreviews->previewByWidget(containerPreviews->currentWidget()) : nullptr;
}

qel::PreviewAscii *PanelResults::textPreview() const
{
    // Null when no preview is registered for "txt" or when that preview is not a PreviewAscii.
    return containerPreviews ? dynamic_cast<qel::PreviewAscii *>(containerPreviews->previewByExtension(QStringLiteral("txt")))
                             : nullptr;
}

bool PanelResults::dragWithControl(const QFileInfo &file, const char *logText)
{
    // Without Control held this returns false and the caller goes on; with it the file is dropped
    // and the modifier is set back to 0.
    if (!qel::XTools::is_modifier_control())
        return false;
    qel::logDebug(logText, file.absoluteFilePath());
    qel::XTools::drop_file(this, file);
    qel::XTools::set_modifier(0);
    return true;
}

void PanelResults::on_jump_to_result(int row)
{
    show_right_view(1);
    const FileResult &result = m_model.fileResultFromRow(row);
    if (dragWithControl(result.fi, "PanelResults::on_jump_to_result, fi '$'"))
        return;
    WinSorvik::show_file_in_status_bar(this, result.fi);
    qel::PreviewHex *hex = containerPreviews->defaultPreview();
    // A binary file goes to the hex preview alone, without the hit marks.
    if (result.ramLayer.is_binary_file()) {
        qel::logDebug("PanelResults::on_jump_to_result, BIN FILE !");
        if (hex) {
            hex->open_file(result.fi);
            containerPreviews->show_preview(hex);
        }
        return;
    }
    containerPreviews->cancelCurrent();
    qel::Preview *chosen = containerPreviews->previewByExtension(QStringLiteral("txt"));
    // With no text preview the hex preview stands in, at the hex view's font size.
    if (!chosen) {
        chosen = hex;
        if (hex)
            hex->set_font_size(static_cast<int>(gConfig.fontSizeHexViewUsed()));
    }
    if (!chosen)
        nullPointerHandling(__FILE__, __LINE__, "preview == NULL");
    chosen->set_font(qel::XTools::getMonoFont(static_cast<int>(gConfig.fontSizeUsed())));
    // A preview that is not a PreviewAscii, such as the hex fallback, shows the file without
    // marks, and the case is logged.
    auto *preview = dynamic_cast<qel::PreviewAscii *>(chosen);
    if (!preview) {
        chosen->open_file(result.fi);
        containerPreviews->show_preview(chosen);
        qel::logError("PanelResults::on_jump_to_result, previewAscii == nullptr");
        return;
    }
    preview->set_ruler(gConfig.flagRuler);
    preview->set_auto_wrap(gConfig.flagAutoWrap);
    preview->set_line_info_pos(static_cast<qel::PreviewAscii::LINE_INFO_POS>(gConfig.li_posUsed()));
    preview->open_file(result.fi);

    qel::viewText::XTextView &view = preview->get_XTextView();
    qel::find::XRamLayerGroup &group = view.layerGroupSearch();
    // The hits layer is added on first use; the second check stops the run if adding it failed.
    if (!group.contains_layer(LAYER_HITS))
        group.add_layer(LAYER_HITS, true);
    if (!group.contains_layer(LAYER_HITS))
        nullPointerHandling(__FILE__, __LINE__, "pLayerActive == NULL");
    qel::find::XRamLayer &layer = group.layer_by_ID(LAYER_HITS);
    if (result.ramLayer.isValid()) {
        preview->set_XRamLayer(&layer);
        // Emptied first so only this file's marks remain, then filled with the result's marks and
        // its first mark made active.
        layer.clear();
        layer.add_ram_layer(result.ramLayer);
        layer.set_color_background(COLOR_HITS);
        layer.clear_active_mark();
        layer.set_active_mark_first();
        // The guard turns null if the panel is destroyed, and the delayed call then does nothing.
        QPointer<PanelResults> self(this);
        // Runs later on the GUI thread with a delay of 200; it looks the text preview and its hits
        // layer up again rather than keeping references from here, and returns if either is gone.
        qel::XTools::run_in_gui_thread(
            [self]() {
                qel::PreviewAscii *text = self ? self->textPreview() : nullptr;
                if (!text)
                    return;
                qel::find::XRamLayerGroup &g = text->get_XTextView().layerGroupSearch();
                if (!g.contains_layer(LAYER_HITS))
                    return;
                if (const qel::find::XRam *mark = g.layer_by_ID(LAYER_HITS).active_mark())
                    text->get_XTextView().scrollToRam(*mark);
            },
            200);
    } else {
        // The marks of the file shown before do not belong to this one.
        layer.clear();
        qel::logDebug("PanelResults::on_jump_to_result, NIX");
    }
    view.update();
    view.setFocus();
    containerPreviews->show_preview(preview);
}

void PanelResults::on_jump_to_result_simple(int row)
{
    qel::logDebug("PanelResults::on_jump_to_result_simple");
    show_right_view(1);
    const QFileInfo fi = m_model.fromRow(row);
    if (dragWithControl(fi, "PanelResults::on_jump_to_result_simple, fi '$'"))
        return;
    // In names mode there are no marks: the preview chooser picks the view for the file.
    contextResult.select_file(fi);
}

QString PanelResults::summaryHtml(std::uint64_t elapsedMicros, const qel::XFindStats &stats, const QString &folder,
                                  const QString &expression, bool content, bool dark)
{
    QString page = kHtmlHead;
    // Dark style gets a dark background with white text, otherwise a light grey background.
    if (dark)
        page += QStringLiteral("<body style=\"background-color:#2d3339;color:white;\">\n");
    else
        page += QStringLiteral("<body style=\"background-color:%1;\">\n").arg(QColor(222, 222, 222).name());
    page += QStringLiteral("<h3>") + qel::xt(QStringLiteral("Search Results")) + QStringLiteral("</h3>");
    page += QStringLiteral("<p style=\"font-size:18px;\">");
    page += qel::xt(QStringLiteral("Time:%1 sec")).arg(qel::formatMicrosecond_as_Sec(elapsedMicros)) + QStringLiteral(" <br/>");
    // The folder and the expression are escaped so characters such as "<" or "&" in them show as
    // text.
    page += qel::xt(QStringLiteral("Path:%1")).arg(folder.toHtmlEscaped()) + QStringLiteral(" <br/>");
    const qint64 files = stats.files.load();
    if (content) {
        page += qel::xt(QStringLiteral("Pattern <b>'%1'</b> found %2 times"))
                    .arg(expression.toHtmlEscaped(), qel::format1000(stats.hits.load()))
            + QStringLiteral("<br/>");
    }
    // A content search that found no file shows only the total; a names search always shows both
    // counts.
    if (!content || files != 0) {
        page += qel::xt(QStringLiteral("Files total:%1, found in files:%2"))
                    .arg(qel::format1000(stats.files_total.load()), qel::format1000(files));
    } else {
        page += qel::xt(QStringLiteral("Files total:%1")).arg(qel::format1000(stats.files_total.load()));
    }
    page += QStringLiteral("</p></body>\n</html>\n");
    return page;
}

void PanelResults::set_summary(std::uint64_t startMicros, const qel::XFindStats &stats, const QString &folder,
                               const QString &expression)
{
    const std::uint64_t now = qel::getMicroseconds();
    // A clock not ahead of the start gives an elapsed time of 0 instead of wrapping the unsigned
    // difference.
    browser->setText(summaryHtml(now > startMicros ? now - startMicros : 0, stats, folder, expression, true,
                                 qel::XTools::isQelStyleDark()));
}

void PanelResults::set_summary_simple(std::uint64_t startMicros, const qel::XFindStats &stats, const QString &folder)
{
    const std::uint64_t now = qel::getMicroseconds();
    browser->setText(summaryHtml(now > startMicros ? now - startMicros : 0, stats, folder, QString(), false,
                                 qel::XTools::isQelStyleDark()));
}

} // namespace sorvik
