// The properties window calculating checksums of one file as a user starts
// it: all three algorithms together, then SHA-256 alone. Times from the start
// until the window is idle again, with the longest gap of a 5 ms timer on the
// GUI thread, the process's CPU seconds and its peak memory.
//
//   bench_properties <file> [--runs N]
//
// Prints one line per case: case=all|sha256 run=N ms=... gap_max_ms=...
// and then cpu_s=... peak_kib=... for the whole process.

#include "../kit/StallProbe.h"
#include "config/WinSorvikConfig.h"
#include "win/WinProperties.h"

#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qel::KernelGUI app(argc, argv, environ, false);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_properties <file> [--runs N]\n");
        return 2;
    }
    const QFileInfo file(args.at(0));
    const int at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at >= 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : 3;
    sorvik::gConfig.flagPropAutoLoad = false;
    qel::XNode root;
    qel::XNode *node = root.getCreateNode(QStringLiteral("Properties"));

    const struct
    {
        const char *name;
        bool md5, sha1, sha256;
    } cases[] = {{"all", true, true, true}, {"sha256", false, false, true}};
    for (const auto &c : cases) {
        for (int run = 0; run < runs; ++run) {
            auto win = std::make_unique<sorvik::WinProperties>();
            win->setup(node, false);
            win->rows[0].box->setChecked(c.md5);
            win->rows[1].box->setChecked(c.sha1);
            win->rows[2].box->setChecked(c.sha256);
            win->set_file(file);
            win->show();
            QApplication::processEvents();
            benchkit::StallProbe probe;
            probe.start();
            QElapsedTimer clock;
            clock.start();
            win->on_calc_all();
            while (win->isCalculating() || win->hasActiveWorkers())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const qint64 ms = clock.elapsed();
            probe.stop();
            std::printf("case=%s run=%d ms=%lld gap_max_ms=%.1f digest=%s\n", c.name, run, static_cast<long long>(ms),
                probe.maxMs(), qPrintable(win->rows[2].value->text()));
            std::fflush(stdout);
        }
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::printf("cpu_s=%.2f peak_kib=%ld\n", cpuSeconds(), use.ru_maxrss);
    return 0;
}
