/*
 * Provides two GUI test contexts that turn a folder into a result window. Both check their keys,
 * scan the folder recursively with XDirInfo, filter the found files, and copy the filtered file
 * infos into a result panel. All of this happens before the window is shown and the kernel's event
 * loop starts. "result_full_Window" also runs a content search with Sorvik::find_all over the
 * filtered files, so every hit exists before the window opens. "result_scan_Window" only lists the
 * filtered files, and first loads the global configuration from the test node.
 */
#include "testing/basic/ResultWindowContexts.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "testing/ContextCourse.h"
#include "testing/basic/pd/WinResult.h"
#include "testing/basic/pdScan/WinResult.h"

#include "qel/ArrayView.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XDirInfo.h"
#include "qel/XNode.h"
#include "qel/find/XFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XTableViewClassic.h"

#include <vector>

namespace testSorvik {

namespace {

// Copies the pointed-to file infos into values, so the panel and the search own their objects
// instead of pointing into the scan's list. Every pointer is dereferenced, so each must be valid.
std::vector<QFileInfo> copyFiles(const std::vector<QFileInfo *> &files)
{
    std::vector<QFileInfo> copy;
    copy.reserve(files.size());
    for (const QFileInfo *fi : files)
        copy.push_back(*fi);
    return copy;
}

QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

int test_result_full_Window(qel::KernelGUI &kernel)
{
    // A nonzero code from the key check becomes the result, and no scan happens.
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("open,find"), QString(),
            QStringLiteral("--open /data/myData --find hallo")))
        return code;
    const QString dir = kernel.getStringExt(QStringLiteral("open"));
    const QString query = kernel.getStringExt(QStringLiteral("find"));

    qel::find::XFilter filter;
    // A query that cannot be turned into symbols returns 4 before the folder is scanned.
    if (!filter.contentFilter.createSymbols(query, false)) {
        qel::logError("WinTextView::onSearch, problems with symbols");
        return 4;
    }
    qel::logDebug("sDir <<<$>>>", dir);
    qel::logDebug("sFind <<<$>>>", query);
    filter.fileFilter.textSuffixes = qel::PreviewAscii::get_text_file_extensions();

    qel::XDirInfo scan;
    scan.scan_dir(dir);
    // stats describe the filtering step and are only logged in this context.
    const qel::XFindStats stats = scan.setup_filtered_files(filter.fileFilter, true);
    qel::logDebug("stats:$", stats.toString());
    // The search runs to completion here, so the window opens with all results already known.
    std::vector<sorvik::FileResult> results = sorvik::Sorvik::find_all(copyFiles(scan.ar_filtered_files),
        filter.contentFilter);
    // results is moved into the panel next, so the file count has to be taken first.
    const std::int64_t files = static_cast<std::int64_t>(results.size());

    pd::WinResult window(kernel);
    window.setup();
    window.panel->setFileResults(std::move(results));
    // The status line combines the file count taken above with the panel model's total hit count,
    // e.g. "/data, 'hallo', 12 file hits, total hits:40".
    window.status->setString(QStringLiteral("%1, '%2', %3 file hits, total hits:%4")
        .arg(dir, query, qel::format1000(files),
            qel::format1000(static_cast<std::int64_t>(window.panel->model().hits()))));
    window.setBounds(50, 50, 800, 500);
    ContextCourse::logFirstShown(window);
    window.panel->show_right_view(0);
    window.show();
    return kernel.execute();
}

int test_result_scan_Window(qel::KernelGUI &kernel)
{
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("dir"),
            QStringLiteral("sPattern,snPattern,flagTextFiles"),
            QStringLiteral("--dir /data/myData [--sPattern *bla* --snPattern mist --flagTextFiles true]")))
        return code;
    const QString dir = kernel.getStringExt(QStringLiteral("dir"));
    const QString sPattern = kernel.getStringExt(QStringLiteral("sPattern"));
    const QString snPattern = kernel.getStringExt(QStringLiteral("snPattern"));
    // Defaults to false. Without --flagTextFiles no suffix list is set, and only the two patterns
    // filter.
    const bool flagTextFiles = kernel.isBool(QStringLiteral("flagTextFiles"), false);
    qel::logDebug("dir <<<$>>>", dir);
    qel::logDebug("sPattern <<<$>>>", sPattern);
    qel::logDebug("snPattern <<<$>>>", snPattern);
    qel::logDebug("flagTextFiles <<<$>>>", boolText(flagTextFiles));

    // start is taken before the configuration load and the scan, and is passed to the summary
    // below.
    const std::uint64_t start = qel::getMicroseconds();
    qel::XNode *test = kernel.getCreateNodeTest();
    // When the kernel has no test node, fromNode receives null.
    sorvik::gConfig.fromNode(test ? test->getCreateNode(QStringLiteral("Config")) : nullptr);

    qel::XDirInfo scan;
    scan.scan_dir(dir);
    qel::XFileFilter fileFilter;
    if (flagTextFiles)
        fileFilter.textSuffixes = qel::PreviewAscii::get_text_file_extensions();
    // The same setter takes both patterns. Its second argument is false for sPattern and true for
    // snPattern.
    fileFilter.setPattern(sPattern, false);
    fileFilter.setPattern(snPattern, true);
    const qel::XFindStats stats = scan.setup_filtered_files(fileFilter, true);
    qel::logDebug("view:$", qel::ArrayView<QFileInfo *>(scan.ar_filtered_files, 0, scan.ar_filtered_files.size())
        .toString(5, 5));

    pdScan::WinResult window(kernel);
    window.setup(false);
    window.panel->setFileResultsSimple(copyFiles(scan.ar_filtered_files));
    window.status->setString(QStringLiteral("%1, '%2', %3 file hits")
        .arg(dir, QStringLiteral("sFind"), qel::format1000(window.panel->model().rowCount())));
    // The summary gets the start time, the filter stats and the folder.
    window.panel->set_summary_simple(start, stats, dir);
    window.setBounds(50, 50, 800, 500);
    ContextCourse::logFirstShown(window);
    window.panel->show_right_view(0);
    window.show();
    return kernel.execute();
}

namespace {

const qel::TestGuiContextAdder fullContext(test_result_full_Window, QStringLiteral("result_full_Window"));
// Each constant registers its context function under the given name during static initialisation.
const qel::TestGuiContextAdder scanContext(test_result_scan_Window, QStringLiteral("result_scan_Window"));

} // namespace

} // namespace testSorvik
