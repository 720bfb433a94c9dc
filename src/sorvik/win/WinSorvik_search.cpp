// The road of one search in the main window: start, folder scan on the pool,
// then either the names result at once or the content search, its end, the
// progress tick and cancelling. Everything here runs on the GUI thread except
// ThreadScanDir::runCustom.
//
// Only one search runs per window: the content search reads the scan's
// listing through pointers, so a new scan may start only once the previous
// scan's end has been seen here and the content search has delivered its end.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/XThreadPool.h"
#include "qel/xformat.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/NavigationBar.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <thread>

namespace sorvik {

namespace {

constexpr unsigned kSearchFlashMs = 600;
const char *const kBanner = "*******************************";
const char *const kDoneBanner = "*****************************************************";

// The format with each "$" replaced by the next value, by the rule of xformat.
QString fillDollars(const QString &format, const QStringList &values)
{
    QString out;
    int from = 0;
    for (const QString &value : values) {
        const int dollar = format.indexOf(QLatin1Char('$'), from);
        if (dollar < 0)
            break;
        out += format.midRef(from, dollar - from);
        out += value;
        from = dollar + 1;
    }
    out += format.midRef(from);
    return out;
}

// A translated text with "$" places; the translation table is the program's own.
// xformat reads its format as Latin-1: a translation keeps its letters only
// when the values are filled into it as text.
template <typename... Args>
QString translated(const char *key, const Args &...args)
{
    return fillDollars(qel::xt(QString::fromUtf8(key)), {qel::xformat("$", args)...});
}

// Flashes the control that made the request unusable: a combo box or a line edit.
void flashProblem(QWidget *widget)
{
    if (auto *combo = dynamic_cast<QComboBox *>(widget)) {
        qel::XTools::flash_combobox_editable(combo, kSearchFlashMs);
        return;
    }
    if (auto *edit = dynamic_cast<qel::XLineEdit *>(widget))
        edit->flash_error_input(kSearchFlashMs);
}

} // namespace

// ---- scan thread --------------------------------------------------------------

void WinSorvik::ThreadScanDir::runCustom()
{
    if (!pFilterCurrent)
        qel::nullPointerHandling(__FILE__, __LINE__, "pFilterCurrent == NULL");
    namesInPathOrder.clear();
    dirInfo.scan_dir(dirInfo.dirPath);
    // A stopped scan is dropped by the window; filtering a cut listing would
    // only cost time.
    if (dirInfo.atomicStop.load()) {
        dirInfo.ar_filtered_files.clear();
        stats.reset();
        return;
    }
    stats = dirInfo.setup_filtered_files(pFilterCurrent->fileFilter, true);
    // A names list is shown in path order: sorting and copying it here
    // spares the GUI thread both for a large list; it only takes it over.
    if (!pFilterCurrent->has_content_filter()) {
        FileResultModel::sortNamesByPath(dirInfo.ar_filtered_files);
        namesInPathOrder.reserve(dirInfo.ar_filtered_files.size());
        for (const QFileInfo *fi : dirInfo.ar_filtered_files)
            namesInPathOrder.push_back(*fi);
    }
}

void WinSorvik::ThreadScanDir::stop_and_wait()
{
    if (isEnded())
        return;
    // A scan the pool has not started yet never will.
    if (QThreadPool::globalInstance()->tryTake(this)) {
        markEnded();
        return;
    }
    // The walk clears the flag as it begins, so it is set again until the end.
    while (!isEnded()) {
        dirInfo.atomicStop.store(true);
        std::this_thread::yield();
    }
}

// ---- search road ----------------------------------------------------------------

void WinSorvik::setup_thread_scan_dir()
{
    thScanDir.prepareListener(true);
    thScanDir.listenerFinished += [this]() {
        qel::logDebug("WinSorvik::setup_thread_scan_dir, scan done!");
        flagScanBusy = false;
        on_find_dir_scanned();
    };
    thScanDir.enableListener(true);
}

bool WinSorvik::is_search_running() const
{
    return flagScanBusy || (searchRun && searchRun->is_busy());
}

void WinSorvik::on_find()
{
    const std::uint64_t start = qel::getMicroseconds();
    qel::logDebug(kBanner);
    qel::logDebug("*** WinSorvik::on_find");
    qel::logDebug(kBanner);
    if (!treeView || !stackFind)
        return;
    if (is_search_running()) {
        qel::logDebug("WinSorvik::on_find, search running");
        return;
    }

    QFileInfo folder = treeView->selectedFile();
    // The path row shows where the search runs: a path typed there and not
    // taken (it does not exist) would otherwise let the search run elsewhere.
    const QString shown = navigationBar ? navigationBar->editPath->text() : QString();
    if (!shown.isEmpty() &&
        (folder.filePath().isEmpty() || QDir::cleanPath(QFileInfo(shown).absoluteFilePath()) !=
                                            QDir::cleanPath(folder.absoluteFilePath()))) {
        qel::logWarn("WinSorvik::on_find - path row <$> is not the selection", shown);
        show_missing_folder(shown);
        return;
    }
    if (folder.filePath().isEmpty() || !folder.exists()) {
        folder = QFileInfo(gConfig.root);
        qel::logDebug("WinSorvik::on_find - folder set to <$>", gConfig.root);
    }
    if (folder.filePath().isEmpty() || !folder.exists()) {
        qel::logDebug("WinSorvik::on_find - <$> 404", gConfig.root);
        show_missing_folder(gConfig.root);
        return;
    }
    if (!folder.isDir()) {
        qel::logDebug("WinSorvik::on_find - <$> not dir, go one level up", folder.absoluteFilePath());
        folder = QFileInfo(folder.absolutePath());
    }
    qel::logDebug("WinSorvik::on_find - <$>", folder.absoluteFilePath());

    FilterFromGUI request = filter_from_GUI();
    if (request.widgetProblem) {
        qel::logWarn("WinSorvik::on_find, !filter");
        flashProblem(request.widgetProblem);
        return;
    }

    mcFindStart = start;
    filterCurrent = std::move(request.filter);
    mcScanStart = qel::getMicroseconds();
    qel::logDebug("WinSorvik::on_find, <<<$>>>", folder.absoluteFilePath());
    qel::logDebug("filterCurrent:$", filterCurrent.toString(true));

    findState = FIND_SCANNING;
    stackFind->setCurrentWidget(pageScan);
    if (labelScan)
        labelScan->setText(QString());
    timerProgress.start();

    thScanDir.dirInfo.dirPath = folder.absoluteFilePath();
    thScanDir.dirInfo.setHiddenFiles(treeView->is_hidden_files());
    thScanDir.pFilterCurrent = &filterCurrent;

    const Qt::MatchFlags exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    const qel::XFileFilter &files = filterCurrent.fileFilter;
    if (files.has_Pattern())
        comboPattern->add_to_history(files.pattern(false), exact);
    if (files.has_not_Pattern())
        comboNPattern->add_to_history(files.pattern(true), exact);
    const QString expression = filterCurrent.contentFilter.expression;
    if (!expression.isEmpty())
        comboContent->add_to_history(expression, exact);

    flagScanBusy = true;
    thScanDir.setStarted();
    qel::XThreadPool::start_global(&thScanDir, false);
}

void WinSorvik::on_find_dir_scanned()
{
    // Esc may come before the walk began, and the walk clears the stop flag
    // as it starts: the find state still tells.
    if (thScanDir.dirInfo.atomicStop.load() || findState != FIND_SCANNING) {
        qel::logDebug("WinSorvik_find::on_find_dir_scanned - CANCEL");
        return;
    }
    qel::logDebug("WinSorvik::on_find_dir_scanned within $ sec",
        qel::formatMicrosecond_as_Sec(qel::getMicroseconds() - mcScanStart));

    if (filterCurrent.has_content_filter()) {
        qel::logDebug("WinSorvik::on_find_dir_scanned, has content filter $", filterCurrent.contentFilter.toString());
        findState = FIND_CONTENT;
        stackFind->setCurrentWidget(pageContent);
        if (progressBar)
            progressBar->setValue(0);
        searchRun->maxThreads = std::clamp(static_cast<int>(gConfig.countThreads), 1, 64);
        searchRun->contentFilter = filterCurrent.contentFilter;
        qel::logDebug("WinSorvik::on_find_dir_scanned, thScanDir.dirInfo.ar_filtered_files:$",
            thScanDir.dirInfo.ar_filtered_files.size());
        std::vector<QFileInfo *> files = std::move(thScanDir.dirInfo.ar_filtered_files);
        thScanDir.dirInfo.ar_filtered_files.clear();
        std::vector<std::int64_t> sizes = thScanDir.dirInfo.walked_sizes(files);
        searchRun->prepareFiles(std::move(files), std::move(sizes));
        searchRun->start_search();
        return;
    }

    timerProgress.stop();
    qel::XFindStats stats = thScanDir.stats;
    qel::logDebug("view:$", thScanDir.dirInfo.get_view_filtered_files().toString(3, 3));
    std::vector<QFileInfo> names = std::move(thScanDir.namesInPathOrder);
    thScanDir.namesInPathOrder.clear();
    const std::int64_t countNames = static_cast<std::int64_t>(names.size());
    findResults->set_summary_simple(mcScanStart, stats, thScanDir.dirInfo.dirPath);
    findResults->show_right_view(0);
    findResults->setFileResultsSimple(std::move(names), true);

    const QString status = translated("files: total:$, files match:$",
        qel::format1000(static_cast<std::int64_t>(thScanDir.dirInfo.countFiles.load())), countNames);
    const QString filterText = filterCurrent.toString(false);
    QPointer<qel::XLabel> labelStatus = labelScanResultStatus;
    QPointer<qel::XLabel> labelFilter = labelScanResultFilter;
    qel::qt::run_in_Gui_Thread([labelStatus, labelFilter, status, filterText]() {
        if (labelStatus)
            labelStatus->setText(status);
        if (labelFilter)
            labelFilter->setText(filterText);
    });

    show_results_panel();
    stackFind->setCurrentWidget(pageScanResult);
    manage_combo_History(comboPattern, filterCurrent.fileFilter.pattern(false));
    manage_combo_History(comboNPattern, filterCurrent.fileFilter.pattern(true));
}

void WinSorvik::on_find_done()
{
    timerProgress.stop();
    qel::logDebug(kDoneBanner);
    qel::logDebug("*** DONE ********************************************");
    qel::logDebug(kDoneBanner);
    if (!stackFind)
        return;

    const qel::find::XContentFilter &query = filterCurrent.contentFilter;
    btContentScope->setText(qel::xt(query.scope_as_string()));
    editContentPattern->setText(query.expression);

    if (searchRun->has_results()) {
        btContentResults->setEnabled(true);
        const QString status = translated("files-total:$ => $, files-match:$, match-total:$ - $ sec",
            qel::format1000(thScanDir.stats.files.load()),
            qel::formatBytes(static_cast<double>(searchRun->bytes_to_read())),
            qel::format1000(static_cast<std::int64_t>(searchRun->count_results())),
            qel::format1000(static_cast<std::int64_t>(searchRun->count_hits())),
            qel::formatMicrosecond_as_Sec(qel::getMicroseconds() - mcFindStart));
        QPointer<qel::XLabel> label = labelContentResultStatus;
        qel::qt::run_in_Gui_Thread([label, status]() {
            if (label)
                label->setText(status);
        });
        findResults->setFileResults(std::move(searchRun->results()));
        show_results_panel();
        findState = FIND_CONTENT_RESULTS;
        stackFind->setCurrentWidget(pageContentResult);
        if (qel::XTableViewClassic *table = findResults->table())
            table->selectRow(0);
        return;
    }
    qel::logDebug("WinSorvik_find::on_find_done - nothing found");
    findState = FIND_CONTENT_RESULTS;
    stackFind->setCurrentWidget(pageContentResult);
    labelContentResultStatus->setText(qel::xt(QStringLiteral("Nothing found")));
    btContentResults->setEnabled(false);
}

void WinSorvik::stop_search_run()
{
    if (!thScanDir.dirInfo.atomicStop.load())
        thScanDir.dirInfo.atomicStop.store(true);
    if (searchRun)
        searchRun->stop_search();
    findState = FIND_IDLE;
    timerProgress.stop();
    if (stackFind && pageFind)
        stackFind->setCurrentWidget(pageFind);
}

void WinSorvik::stop_search_run_and_wait()
{
    stop_search_run();
    thScanDir.stop_and_wait();
    // The run's destructor waits for its threads, which read the scan's listing.
    searchRun.reset();
}

void WinSorvik::on_escape_key()
{
    qel::logDebug("WinSorvik_find::on_escape_key");
    const QFileInfo selected = treeView ? treeView->selectedFile() : QFileInfo();
    stop_search_run();
    if (!selected.filePath().isEmpty() && selected.exists())
        on_treeView_selectFile(selected);
}

void WinSorvik::manage_combo_History(qel::XComboBox *comboBox, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!comboBox)
        qel::nullPointerHandling(__FILE__, __LINE__, "comboBox == NULL");
    if (comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    qel::logDebug("WinSorvik::manage_combo_History, add:$", text);
    comboBox->addItem(text);
}

void WinSorvik::on_progress_tick()
{
    if (findState == FIND_CONTENT) {
        if (!searchRun || !progressBar || searchRun->bytes_to_read() == 0)
            return;
        // The bar never steps back within one search.
        const int percent = std::clamp(searchRun->progress_percent(), 0, 100);
        if (percent > progressBar->value())
            progressBar->setValue(percent);
        return;
    }
    if (findState == FIND_SCANNING && labelScan) {
        const qel::XDirInfo &dir = thScanDir.dirInfo;
        labelScan->setText(translated("Dirs:$, Files:$, Bytes:$", qel::format1000(dir.countDirs.load()),
            qel::format1000(dir.countFiles.load()), qel::formatBytes(static_cast<double>(dir.countBytes.load()))));
    }
}

} // namespace sorvik
