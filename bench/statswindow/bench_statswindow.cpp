// The statistics window and the control dialog against plain Qt widgets.
//
//   bench_statswindow [DIR]   (default /usr/include)
//
// 1. record: 8 threads read the files below DIR, each read timed by a slot,
//    until the collector holds 65 536 slots;
// 2. refresh: the statistics window's refresh of the full table, first and
//    second time, against filling a plain QTableWidget with the same texts;
// 3. control: building the control dialog against a bare QDialog with as many
//    rows of plain widgets as it has QEvent rows.
// Every figure is the median of 3 and comes with CPU seconds; the last line
// gives the peak memory.

#include "qel/XNode.h"
#include "qel/XTimeSlot.h"
#include "qel/XTimeStats.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PE.h"
#include "qel/vistra/PanelQEvents.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XDiaQelControl.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XTableWidget.h"

#include <QCheckBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Only gives main a way to call setNodeApp with the node it created.
struct BenchKernel : qel::KernelGUI
{
    using KernelGUI::KernelGUI;
    void install(qel::XNode *node) { setNodeApp(node); }
};

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Figure
{
    double wall = 0;
    double cpu = 0;
};

// Runs f three times and returns the run with the median wall time. The CPU figure is that run's
// own, not a median of CPU times.
Figure measure(const std::function<void()> &f)
{
    std::vector<Figure> runs;
    for (int i = 0; i < 3; ++i) {
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        runs.push_back(Figure{wall, cpuSeconds() - c0});
    }
    std::sort(runs.begin(), runs.end(), [](const Figure &a, const Figure &b) { return a.wall < b.wall; });
    return runs[1];
}

void print(const char *name, const Figure &f, const Figure *base)
{
    std::printf("%-28s wall %8.2f ms  cpu %8.2f ms", name, f.wall * 1e3, f.cpu * 1e3);
    // A ratio is printed only with a base whose wall time is above zero, which avoids division by
    // zero.
    if (base && base->wall > 0)
        std::printf("  ratio %.2f", f.wall / base->wall);
    std::printf("\n");
}

// Collects up to 20 000 files below dir, falling back to /etc/hostname if there are none. The
// eight threads take indices from one atomic counter, so the files are shared round-robin and wrap
// around with the modulo. Each thread stops once the collector's count reaches 65 536.
void record(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && files.size() < 20000)
        files << it.next();
    if (files.isEmpty())
        files << QStringLiteral("/etc/hostname");
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (qel::XTimeStats::getInstance().getCount() < 65536) {
                const QString &file = files[next.fetch_add(1) % files.size()];
                // The slot is created before the file is opened, so it stays in scope over the
                // open and the read.
                qel::XTimeSlot slot = qel::XTimeStats::start_slot(file);
                slot->setType_READ();
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    f.readAll();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
}

} // namespace

int main(int argc, char **argv)
{
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/include");
    int qtArgc = 1;
    // Qt gets only the program name, not the DIR argument.
    BenchKernel app(qtArgc, argv, environ, false);
    qel::Qelvane root;
    app.install(root.createNode(QStringLiteral("App")));
    app.setCommand(QStringLiteral("bench.statswindow"));

    // Clearing before enabling and disabling after the recording means only slots from record()
    // are in the collector when the window is measured.
    qel::XTimeStats::getInstance().clear();
    qel::XTimeStats::atomicFlagEnabled.store(true);
    {
        const double c0 = cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        record(dir);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("record %d slots, 8 threads   wall %8.2f ms  cpu %8.2f ms\n",
            qel::XTimeStats::getInstance().getCount(), wall * 1e3, (cpuSeconds() - c0) * 1e3);
    }
    qel::XTimeStats::atomicFlagEnabled.store(false);

    qel::XStatsWindow::set_show(true);
    qel::XStatsWindow *win = qel::XStatsWindow::getWin();
    // With the window's timer stopped, no automatic refresh runs between or during the timed
    // calls.
    win->getTimer().stop();
    win->getTable()->setRowCount(0);
    int rounds = 0;
    // The table is already empty for the first run, and later runs empty it again. This way all
    // three runs build new rows, while the next measure keeps the rows so cells are reused.
    const Figure refresh = measure([&] {
        if (rounds++ > 0)
            win->getTable()->setRowCount(0);
        win->refresh();
    });
    const Figure again = measure([&] { win->refresh(); });

    // The same texts into a plain table, items made anew each time.
    const int rows = win->getTable()->rowCount();
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(rows) * 7);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 7; ++c)
            texts.push_back(win->getTable()->item(r, c)->text());
    QTableWidget plain(0, 7);
    plain.resize(960, 400);
    plain.show();
    // Each run clears the table and creates rows × 7 new items. The table takes ownership of them.
    const Figure fill = measure([&] {
        plain.setRowCount(0);
        plain.setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 7; ++c)
                plain.setItem(r, c, new QTableWidgetItem(texts[static_cast<std::size_t>(r) * 7 + c]));
    });
    std::printf("table rows %d\n", rows);
    print("refresh (new rows)", refresh, &fill);
    print("refresh (cells reused)", again, &fill);
    print("plain QTableWidget fill", fill, nullptr);

    int eventRows = 0;
    // The dialog is built and destroyed in every run. The row count of the last run sets how many
    // rows the bare dialog gets.
    const Figure control = measure([&] {
        qel::XDiaQelControl dialog(nullptr);
        eventRows = static_cast<int>(dialog.getQEvents()->getRows().size());
    });
    const Figure bare = measure([&] {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        // Each row has three labels, two check boxes and a stretch. All of them are deleted with
        // the dialog at the end of the lambda.
        for (int i = 0; i < eventRows; ++i) {
            auto *row = new QWidget();
            auto *h = new QHBoxLayout(row);
            h->addWidget(new QLabel(QString::number(i)));
            h->addWidget(new QLabel(QStringLiteral("EventName")));
            h->addWidget(new QCheckBox());
            h->addWidget(new QLabel());
            h->addWidget(new QCheckBox());
            h->addStretch();
            layout->addWidget(row);
        }
    });
    std::printf("control dialog QEvent rows %d\n", eventRows);
    print("control dialog build", control, &bare);
    print("bare QDialog build", bare, nullptr);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB.
    std::printf("peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    qel::XStatsWindow::hideWin();
    return 0;
}
