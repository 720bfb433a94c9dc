// The folder preview's table and its deep count, against Qt's listing.
//
//   bench_dirpreview table <folder> [--runs N]
//   bench_dirpreview deep <folder> [--runs N]
//
// "table": per run, the time from open_file until the rows are in the table
// and painted, then from a click on Size until the sorted rows are painted,
// beside QDir::entryInfoList with the same filters and sort flags on the same
// thread; the GUI thread's longest gap (a 5 ms timer) during the preview's
// steps. "deep": the recursive count of the folder (dirs, files) and its time.
// Each line: key=value pairs, with the process's CPU seconds and peak memory.

#include "preview/PDirInfo.h"
#include "preview/PreviewDir.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTableViewClassic.h"

#include "../kit/EventWait.h"
#include "../kit/Median3.h"
#include "../kit/StallProbe.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

extern char **environ;

namespace {

double qtListingMs(const QString &folder, QDir::SortFlags sort)
{
    QElapsedTimer clock;
    clock.start();
    const QFileInfoList list
        = QDir(folder).entryInfoList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot, sort);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "(qt listed %d)\n", list.size());
    return ms;
}

int table(const QString &folder, int runs)
{
    QWidget window;
    window.resize(900, 700);
    sorvik::PreviewDir preview;
    preview.ini();
    preview.widget_preview()->setParent(&window);
    preview.widget_preview()->resize(900, 700);
    window.show();
    benchkit::waitUntil([] { return false; }, 200, 1);
    benchkit::StallProbe probe;
    for (int run = 0; run < runs; ++run) {
        preview.switch_view(sorvik::PreviewDir::TABLE);
        // Name order first, as a new preview shows.
        const double qtName = qtListingMs(folder, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
        probe.start();
        QElapsedTimer clock;
        clock.start();
        preview.open_file(QFileInfo(folder));
        benchkit::waitUntil([&] { return !preview.is_listing(); }, 600000, 1);
        preview.table()->viewport()->repaint();
        const double openMs = double(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        const auto openGap = static_cast<long long>(probe.maxMs());
        const int rows = preview.table()->model()->rowCount();

        const double qtSize = qtListingMs(folder, QDir::Size | QDir::DirsFirst | QDir::IgnoreCase);
        probe.start();
        clock.restart();
        preview.table()->listenerSortColumn.fire(1);
        benchkit::waitUntil([&] { return !preview.is_listing(); }, 600000, 1);
        preview.table()->viewport()->repaint();
        const double sortMs = double(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        const auto sortGap = static_cast<long long>(probe.maxMs());
        // Back to names for the next run.
        preview.table()->listenerSortColumn.fire(0);
        benchkit::waitUntil([&] { return !preview.is_listing(); }, 600000, 1);
        std::printf("run=%d rows=%d open_ms=%.1f qt_name_ms=%.1f open_ratio=%.2f open_gap_max_ms=%lld "
                    "sort_ms=%.1f qt_size_ms=%.1f sort_ratio=%.2f sort_gap_max_ms=%lld cpu_s=%.2f peak_kib=%ld\n",
            run, rows, openMs, qtName, openMs / std::max(qtName, 0.001), openGap, sortMs,
            qtSize, sortMs / std::max(qtSize, 0.001), sortGap, benchkit::cpuSeconds(), benchkit::peakKiB());
        std::fflush(stdout);
    }
    return 0;
}

int deep(const QString &folder, int runs)
{
    for (int run = 0; run < runs; ++run) {
        sorvik::PDirInfo info;
        QElapsedTimer clock;
        clock.start();
        info.scan_dir(folder);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::printf("run=%d dirs=%u files=%u entries=%u ms=%.1f cpu_s=%.2f peak_kib=%ld\n", run, info.dirs.load(),
            info.files.load(), info.dirs.load() + info.files.load(), ms, benchkit::cpuSeconds(), benchkit::peakKiB());
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s table|deep <folder> [--runs N]\n", argv[0]);
        return 2;
    }
    int runs = 3;
    for (int i = 3; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("deep")) {
        QCoreApplication core(argc, argv);
        return deep(folder, runs);
    }
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    return table(folder, runs);
}
