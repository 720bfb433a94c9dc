// The details window searching one file in its text tab as a user does: the
// term typed into the pattern field of a search row, Return sent by QTest.
// Times from the Return until the row's hit count and the first hit show,
// with the GUI thread's stalls (a 5 ms timer: the longest gap and the 99th
// percentile), the process's CPU seconds and its peak memory.
//
//   bench_details <file> <term> [--regex] [--layer N] [--runs N] [--slider]
//
// Prints one line of key=value pairs per run: run, layer, ms, count, cpu_s,
// gap_max_ms, gap_p99_ms, peak_mb; the first line tells the file's load.
// --slider then steps the slider through the hits (200 steps spread over
// them) and prints the worst and the median step with its repaint.
#include "app/Main.h"
#include "config/WinSorvikConfig.h"
#include "win/PanPreviewAsc.h"
#include "win/PanelSearch.h"
#include "win/WinDetails.h"

#include "qel/XNode.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTypedComboBox.h"

#include "../kit/Median3.h"
#include "../kit/StallProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// Runs the event loop until the condition holds (checked every millisecond).
void waitFor(const std::function<bool()> &done, int limitMs)
{
    if (done())
        return;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > limitMs)
            loop.quit();
    });
    check.start();
    loop.exec();
}

struct KernelAccess : qel::KernelGUI
{
    static void install(qel::XNode *node)
    {
        void (qel::KernelGUI::*setter)(qel::XNode *) = &KernelAccess::setNodeApp;
        (qel::KernelGUI::kernelGui()->*setter)(node);
    }
};

QString option(const QStringList &args, const QString &key, const QString &fallback)
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

int run(const QStringList &args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_details <file> <term> [--regex] [--layer N] [--runs N] [--slider]\n");
        return 2;
    }
    const QFileInfo file(args.at(0));
    const QString term = args.at(1);
    const bool regex = args.contains(QStringLiteral("--regex"));
    const int layer = std::clamp(option(args, QStringLiteral("--layer"), QStringLiteral("0")).toInt(), 0, 2);
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt());

    qel::Qelvane root;
    KernelAccess::install(root.createNode(QStringLiteral("App")));
    qel::XNode *nView = qel::KernelGUI::kernelGui()
                            ->getCreateNodeApplication()
                            ->getCreateNode(QStringLiteral("GUI"))
                            ->getCreateNode(QStringLiteral("View"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    sorvik::gConfig.flagRegEx = true;

    auto *win = new sorvik::WinDetails();
    win->setup(nView, false);
    win->set_window_title(file);
    win->set_file(file, false);
    win->resize(800, 500);
    win->show();
    QApplication::setActiveWindow(win);
    if (!QTest::qWaitForWindowExposed(win)) {
        std::fprintf(stderr, "the window is not shown\n");
        return 1;
    }
    sorvik::PanPreviewAsc *asc = win->panAsc;
    QElapsedTimer loadClock;
    loadClock.start();
    waitFor([asc] { return !asc->textView->isLoading(); }, 600000);
    std::printf("load_ms=%.0f rows=%d\n", double(loadClock.elapsed()), asc->textView->count_lines());

    asc->bits.set_flags(sorvik::PanPreviewAsc::BITS_DEFAULT | sorvik::PanPreviewAsc::BIT_SEARCH_2
            | sorvik::PanPreviewAsc::BIT_SEARCH_3, true);
    sorvik::PanelSearch *pan = asc->get_panel_search(unsigned(layer));
    pan->btRegEx->setChecked(regex);
    pan->comboScope->select(0); // File
    QTest::qWait(100);

    benchkit::StallProbe probe;
    for (int r = 0; r < runs; ++r) {
        pan->comboPattern->setCurrentText(term);
        pan->comboPattern->lineEdit()->setFocus();
        QApplication::setActiveWindow(win);
        QTest::qWait(50);
        const double cpu0 = benchkit::cpuSeconds();
        QElapsedTimer clock;
        probe.start();
        clock.start();
        QTest::keyClick(pan->comboPattern->lineEdit(), Qt::Key_Return);
        waitFor([asc, pan, layer] {
            return !asc->is_searching(layer) && pan->labelCount->text() != QLatin1String("...");
        }, 600000);
        asc->textView->viewport()->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        std::printf("run=%d layer=%d ms=%.1f count=%s cpu_s=%.3f gap_max_ms=%.1f gap_p99_ms=%.1f peak_mb=%.0f\n", r,
            layer + 1, ms, qPrintable(QString(pan->labelCount->text()).remove(QLatin1Char('.'))),
            benchkit::cpuSeconds() - cpu0, probe.maxMs(), probe.p99Ms(), double(benchkit::peakKiB()) / 1024.0);
        std::fflush(stdout);
        QTest::qWait(300);
    }

    if (args.contains(QStringLiteral("--slider"))) {
        const int maximum = asc->slider->maximum();
        std::vector<double> steps;
        for (int i = 0; i < 200 && maximum > 0; ++i) {
            const int value = int(std::int64_t(maximum) * i / 199);
            QElapsedTimer clock;
            clock.start();
            asc->slider->setValue(value, true);
            asc->textView->viewport()->repaint();
            steps.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(steps.begin(), steps.end());
        if (!steps.empty())
            std::printf("slider hits=%d step_max_ms=%.2f step_median_ms=%.2f\n", maximum + 1, steps.back(),
                steps[steps.size() / 2]);
    }
    delete win;
    KernelAccess::install(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // The user's own configuration stays untouched.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    sorvik::main::keep_time_zone();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    return run(args);
}
