// The program's own content search (sorvik::Sorvik: a controller and N search
// threads on the process-wide pool, the end handed to the GUI thread) over the
// same scan as the bare thread loop, and the result table's fill.
//
//   bench_search_sorvik --sorvik <root> <threads> <query> [--regex] [--list <out-file>]
//   bench_search_sorvik --sorvik-table <count>
//
// Prints "key=value" lines like the bare loop (files, matched, marks, scan_ms,
// search_ms), prepare_ms (the list handed to the run) and max_gui_gap_ms, the
// longest time the GUI thread's event loop did not come round during the
// search; the table mode prints the time of
// PanelResults::setFileResults and the first paint for <count> results.

#include "find/PanelResults.h"
#include "find/Sorvik.h"

#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/find/XRam.h"
#include "qel/vistra/KernelGUI.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

int runSearch(const QStringList &args)
{
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_search_sorvik --sorvik <root> <threads> <query> [--regex] [--list <file>]\n");
        return 2;
    }
    const QString root = args.at(1);
    const int threads = std::clamp(args.at(2).toInt(), 1, 64);
    bool regex = false;
    QString listFile;
    for (int i = 4; i < args.size(); ++i) {
        if (args.at(i) == "--regex")
            regex = true;
        else if (args.at(i) == "--list" && i + 1 < args.size())
            listFile = args.at(++i);
    }
    sorvik::Sorvik run;
    run.maxThreads = threads;
    if (!run.contentFilter.createSymbols(args.at(3), regex)) {
        std::fprintf(stderr, "query does not compile: %s\n", qPrintable(args.at(3)));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    qel::XDirInfo scanner;
    scanner.setHiddenFiles(true);
    scanner.scan_dir(root);
    scanner.setup_filtered_files(qel::XFileFilter(), true);
    const qint64 scanNs = clock.nsecsElapsed();
    const std::size_t files = scanner.ar_filtered_files.size();

    // The GUI thread's longest pause while the search runs.
    qint64 maxGapNs = 0;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        maxGapNs = std::max(maxGapNs, gap.nsecsElapsed());
        gap.restart();
    });

    QEventLoop loop;
    run.listenerFinished += [&loop]() { loop.quit(); };
    // The list and the walk's sizes handed over on the GUI thread.
    clock.restart();
    run.prepareFiles(std::vector<QFileInfo *>(scanner.ar_filtered_files), scanner.walked_sizes(scanner.ar_filtered_files));
    const qint64 prepareNs = clock.nsecsElapsed();
    clock.restart();
    run.start_search();
    gap.start();
    tick.start();
    loop.exec();
    const qint64 searchNs = clock.nsecsElapsed();
    tick.stop();

    std::printf("files=%zu\nmatched=%llu\nmarks=%llu\nscan_ms=%.1f\nprepare_ms=%.1f\nsearch_ms=%.1f\nmax_gui_gap_ms=%.1f\n",
                files, static_cast<unsigned long long>(run.count_results()),
                static_cast<unsigned long long>(run.count_hits()), scanNs / 1e6, prepareNs / 1e6, searchNs / 1e6,
                maxGapNs / 1e6);
    if (!listFile.isEmpty()) {
        std::vector<QByteArray> matched;
        for (const sorvik::FileResult &r : run.results())
            matched.push_back(r.fi.absoluteFilePath().toUtf8());
        std::sort(matched.begin(), matched.end());
        QFile out(listFile);
        if (out.open(QIODevice::WriteOnly)) {
            for (const QByteArray &p : matched)
                out.write(p + '\n');
        }
    }
    return 0;
}

int runTable(const QStringList &args)
{
    const int count = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 100000;
    std::vector<sorvik::FileResult> results;
    results.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qel::find::XRamLayer layer;
        for (int k = 0; k <= i % 7; ++k) {
            qel::find::XRam mark;
            mark.start = k * 10;
            mark.end = k * 10 + 4;
            layer.add_mark(mark);
        }
        results.emplace_back(std::move(layer), QFileInfo(QStringLiteral("/nonexistent/bench/f%1.txt").arg(i)));
    }
    sorvik::PanelResults panel;
    panel.setup();
    panel.resize(1200, 600);
    panel.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    panel.setFileResults(std::move(results));
    const qint64 fillNs = clock.nsecsElapsed();
    panel.repaint();
    QCoreApplication::processEvents();
    const qint64 paintNs = clock.nsecsElapsed();
    std::printf("results=%d\nset_file_results_ms=%.1f\nwith_first_paint_ms=%.1f\n", count, fillNs / 1e6,
                paintNs / 1e6);
    return 0;
}

} // namespace

// The entry of the two modes; argv[1] is "--sorvik" or "--sorvik-table".
int main(int argc, char **argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "--sorvik") != 0 && std::strcmp(argv[1], "--sorvik-table") != 0)) {
        std::fprintf(stderr, "usage: bench_search_sorvik --sorvik <root> <threads> <query> [--regex] [--list <file>]\n"
                             "       bench_search_sorvik --sorvik-table <count>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The framework's application: the run's end reaches the GUI thread through it.
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    return args.at(0) == QLatin1String("--sorvik-table") ? runTable(args) : runSearch(args);
}
