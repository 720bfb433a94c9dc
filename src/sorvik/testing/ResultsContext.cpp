// sorvik.results: the result panel over a real search. Content mode scans the
// folder, runs the content search on the pool and shows the files by hits,
// the first one in the text preview with its hits in green; names mode lists
// the folder's files by path and shows the summary page.
//   --dir <folder>     the folder searched (default /usr/include/linux)
//   --find <query>     the content query (default "ioctl")
//   --names            names only: no content search, the summary page
//   --closeAfterMs <n> closes the window n ms after it shows (tests)

#include "find/PanelResults.h"
#include "find/Sorvik.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

struct ResultsDemo
{
    qel::XDirInfo scan;
    Sorvik run;
};

int results(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("dir,find,names,closeAfterMs"));
    const QString dir = kernel.getString(QStringLiteral("dir"), QStringLiteral("/usr/include/linux"));
    const QString query = kernel.getString(QStringLiteral("find"), QStringLiteral("ioctl"));
    const bool names = kernel.hasKey(QStringLiteral("names"));
    if (!QDir(dir).exists()) {
        qel::logError("sorvik.results, no folder <$>", dir);
        return 4;
    }

    auto *panel = new PanelResults();
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(QStringLiteral("sorvik.results"));
    panel->setup();
    auto demo = std::make_shared<ResultsDemo>();
    QObject::connect(panel, &QObject::destroyed, [demo]() mutable { demo.reset(); });

    const std::uint64_t start = qel::getMicroseconds();
    demo->scan.scan_dir(dir);
    const qel::XFindStats counters = demo->scan.setup_filtered_files(qel::XFileFilter(), !names);
    if (names) {
        std::vector<QFileInfo> list;
        for (const QFileInfo *fi : demo->scan.ar_filtered_files)
            list.push_back(*fi);
        qel::XFindStats stats = counters;
        stats.files = static_cast<std::int64_t>(list.size());
        panel->set_summary_simple(start, stats, dir);
        panel->show_right_view(0);
        panel->setFileResultsSimple(std::move(list));
    } else {
        if (!demo->run.contentFilter.createSymbols(query, false)) {
            qel::logError("sorvik.results, the query <$> does not compile", query);
            delete panel;
            return 6;
        }
        demo->run.maxThreads = 4;
        ResultsDemo *d = demo.get();
        demo->run.listenerFinished += [panel, d]() {
            panel->setFileResults(std::move(d->run.results()));
            panel->table()->selectRow(0);
        };
        demo->run.prepareFiles(std::vector<QFileInfo *>(demo->scan.ar_filtered_files),
                               demo->scan.walked_sizes(demo->scan.ar_filtered_files));
        demo->run.start_search();
    }
    panel->resize(1200, 600);
    panel->show();
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0)
        QTimer::singleShot(closeAfterMs, panel, [panel]() { panel->close(); });
    return kernel.exec();
}

const qel::TestGuiContextAdder resultsContext(results, QStringLiteral("sorvik.results"),
    QStringLiteral("The result panel over a content search (or names only) of a folder"));

} // namespace

} // namespace sorvik
