// The program's main window searching a folder as a user does: the folder
// selected in the tree, the content switches and the term typed, Return sent
// to the content box. Times from the Return until the result table is filled
// and its first row shown (the preview painted), for the first search of the
// folder (the walk) and again (the listing cached), and records the GUI
// thread's stalls with a 5 ms timer.
//
//   bench_guisearch window <folder> <term> [--runs N] [--threads N] [--list <file>]
//   bench_guisearch window <folder> --names <pattern> [--runs N] [--list <file>]
//   bench_guisearch panel <folder> [--content <term>] [--presorted]
//   bench_guisearch handover
//
// "window" prints, for each search, one line of key=value pairs: run (0 is
// the walk), ms, rows, state, gap_max_ms, gap_p99_ms, ticks. "--list" writes
// the rows' paths of the last search, sorted, one a line. "panel" fills a
// result panel with the folder's files (names mode, and content mode for a
// term) and prints the time of each step on the GUI thread. "handover"
// hands 100 000 generated names in path order and 30 000 content results by
// hits to a shown result panel and prints the fastest of three hand-overs
// with the paint that follows (aim: under 300 ms each, far below a stat or a
// sort per row).

#include "../kit/StallProbe.h"
#include "app/Main.h"
#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "win/WinSorvik.h"

#include "qel/CommandLine.h"
#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"
#include "qel/QelTime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Reaches the protected program-node setter of the application object.
struct KernelAccess : qel::KernelGUI
{
    static void install(qel::XNode *node)
    {
        void (qel::KernelGUI::*setter)(qel::XNode *) = &KernelAccess::setNodeApp;
        (qel::KernelGUI::kernelGui()->*setter)(node);
    }
};

QString option(const QStringList &args, const QString &key, const QString &fallback = QString())
{
    const int i = args.indexOf(key);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

void writeList(const QString &file, QStringList paths)
{
    if (file.isEmpty())
        return;
    std::vector<QByteArray> bytes;
    for (const QString &p : paths)
        bytes.push_back(QFile::encodeName(p));
    std::sort(bytes.begin(), bytes.end());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    for (const QByteArray &b : bytes)
        out.write(b + '\n');
}

QAbstractButton *findButton(QWidget *win)
{
    for (QAbstractButton *b : win->findChildren<QAbstractButton *>()) {
        if (b->toolTip().contains(QStringLiteral("Search for Files and Contents")))
            return b;
    }
    return nullptr;
}

int runWindow(const QStringList &args)
{
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_guisearch window <folder> <term> | --names <pattern> [--runs N]\n");
        return 2;
    }
    const QString folder = QFileInfo(args.at(1)).absoluteFilePath();
    const QString names = option(args, QStringLiteral("--names"));
    const QString term = names.isEmpty() ? args.at(2) : QString();
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt());
    const QString listFile = option(args, QStringLiteral("--list"));

    qel::Qelvane root;
    KernelAccess::install(root.createNode(QStringLiteral("App")));
    qel::XNode *node = qel::KernelGUI::kernelGui()
                           ->getCreateNodeApplication()
                           ->getCreateNode(QStringLiteral("GUI"))
                           ->getCreateNode(QStringLiteral("Window"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    sorvik::gConfig.flagUseStartFolder = false;
    sorvik::gConfig.flagUseRootFolder = false;
    sorvik::gConfig.countThreads = static_cast<std::uint32_t>(
        std::clamp(option(args, QStringLiteral("--threads"), QStringLiteral("8")).toInt(), 1, 64));

    auto *win = new sorvik::WinSorvik();
    win->setup(*qel::KernelGUI::kernelGui(), node);
    win->setupTray();
    win->setUp(QString());
    win->resize(1200, 800);
    win->show();
    QApplication::setActiveWindow(win);
    if (!QTest::qWaitForWindowExposed(win)) {
        std::fprintf(stderr, "the window is not shown\n");
        return 1;
    }
    win->treeView->selectFile(folder, false);
    QTest::qWait(200);
    if (names.isEmpty()) {
        win->filterBits.set_flags(sorvik::WinSorvik::FILTER_CONTENT | sorvik::WinSorvik::FILTER_HIDDEN_FILES, true);
        win->comboContent->setEditText(term);
        win->comboScope->select(1); // Paragraph
    } else {
        win->filterBits.set_flags(sorvik::WinSorvik::FILTER_PATTERN | sorvik::WinSorvik::FILTER_HIDDEN_FILES, true);
        win->comboPattern->setEditText(names);
    }
    QTest::qWait(100);
    QWidget *box = names.isEmpty() ? static_cast<QWidget *>(win->comboContent) : win->comboPattern;
    QAbstractButton *button = findButton(win);

    const auto done = [&]() {
        QAbstractItemModel *model = win->findResults->table()->model();
        if (!model || !win->is_results_panel_shown())
            return false;
        if (names.isEmpty()) {
            if (win->findState != sorvik::WinSorvik::FIND_CONTENT_RESULTS)
                return false;
            // Nothing found: the result page is the end.
            if (model->rowCount() == 0 || !win->searchRun || win->findResults->model().arResults.empty())
                return win->stackFind->currentWidget() == win->pageContentResult;
            return win->findResults->table()->currentIndex().row() == 0;
        }
        return win->stackFind->currentWidget() == win->pageScanResult;
    };

    benchkit::StallProbe probe;
    probe.state = [win]() { return win->findState; };
    const bool verbose = !qEnvironmentVariableIsEmpty("VERBOSE");
    for (int run = 0; run < runs; ++run) {
        // Back to the find page; the window idle.
        win->on_escape_key();
        QTest::qWait(50);
        box->setFocus();
        QApplication::setActiveWindow(win);
        QTest::qWait(20);
        QElapsedTimer clock;
        probe.start();
        clock.start();
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(focus, Qt::Key_Return);
        bool viaButton = false;
        if (win->findState == sorvik::WinSorvik::FIND_IDLE && button) {
            // Return reaches no search yet: the find button does.
            viaButton = true;
            button->click();
        }
        // The GUI thread waits in its event loop as in the program; a 1 ms
        // check sees the end.
        QEventLoop loop;
        QTimer check;
        check.setTimerType(Qt::PreciseTimer);
        check.setInterval(1);
        QObject::connect(&check, &QTimer::timeout, [&]() {
            if (done() || clock.elapsed() > 600000)
                loop.quit();
        });
        check.start();
        if (!done())
            loop.exec();
        check.stop();
        // The table and the preview as the user sees them.
        win->findResults->table()->viewport()->repaint();
        if (QWidget *right = win->findResults->rightStack()->currentWidget())
            right->repaint();
        const double ms = clock.nsecsElapsed() / 1e6;
        probe.stop();
        const int rows = win->findResults->table()->model() ? win->findResults->table()->model()->rowCount() : 0;
        std::printf("run=%d ms=%.1f rows=%d state=%d gap_max_ms=%.1f gap_p99_ms=%.1f ticks=%zu%s\n", run, ms, rows,
                    win->findState, probe.maxMs(), probe.p99Ms(), probe.ticks(),
                    viaButton ? " started_by=button" : "");
        if (verbose)
            std::printf("  long gaps (at ms:gap ms:state): %s\n", qPrintable(probe.longGaps()));
        std::fflush(stdout);
        if (run == runs - 1) {
            QStringList paths;
            sorvik::FileResultModel &m = win->findResults->model();
            for (int r = 0; r < rows; ++r)
                paths << m.fromRow(r).absoluteFilePath();
            writeList(listFile, paths);
        }
    }
    delete win;
    KernelAccess::install(nullptr);
    return 0;
}

// The result panel alone over a folder's files, step by step.
int runPanel(const QStringList &args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_guisearch panel <folder> [--content <term>]\n");
        return 2;
    }
    const QString term = option(args, QStringLiteral("--content"));
    QElapsedTimer clock;
    clock.start();
    qel::XDirInfo scan;
    scan.setHiddenFiles(true);
    scan.scan_dir(args.at(1));
    const qel::XFindStats stats = scan.setup_filtered_files(qel::XFileFilter(), true);
    std::printf("scan_ms=%.1f files=%zu\n", clock.nsecsElapsed() / 1e6, scan.ar_filtered_files.size());

    sorvik::PanelResults panel;
    panel.setup();
    panel.resize(1200, 700);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;

    const bool presorted = args.contains(QStringLiteral("--presorted"));
    if (presorted) {
        // As the thread that lists the names may hand them over.
        clock.restart();
        sorvik::FileResultModel::sortNamesByPath(scan.ar_filtered_files);
        std::printf("names_presort_ms=%.1f (off the GUI thread in the program)\n", clock.nsecsElapsed() / 1e6);
    }
    // Twice: the first hand-over of a process also pays for loading icons
    // and fonts; the second is what each later search costs.
    for (const char *pass : {"", "2"}) {
        clock.restart();
        std::vector<QFileInfo> list;
        list.reserve(scan.ar_filtered_files.size());
        for (const QFileInfo *fi : scan.ar_filtered_files)
            list.push_back(*fi);
        std::printf("names_copy%s_ms=%.1f%s\n", pass, clock.nsecsElapsed() / 1e6,
                    presorted ? " (off the GUI thread in the program)" : "");
        clock.restart();
        panel.set_summary_simple(qel::getMicroseconds(), stats, args.at(1));
        panel.show_right_view(0);
        std::printf("names_summary%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
        clock.restart();
        panel.setFileResultsSimple(std::move(list), presorted);
        std::printf("names_set%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
        clock.restart();
        panel.repaint();
        QCoreApplication::processEvents();
        std::printf("names_paint%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
    }
    clock.restart();
    // The sorts of a header click.
    for (int column : {sorvik::FileResultModel::COL_NAME, sorvik::FileResultModel::COL_SIZE,
                       sorvik::FileResultModel::COL_DATE, sorvik::FileResultModel::COL_PATH}) {
        clock.restart();
        panel.model().sort(column, false);
        panel.model().refreshAll();
        panel.repaint();
        std::printf("names_sort_%d_ms=%.1f\n", column, clock.nsecsElapsed() / 1e6);
    }
    if (term.isEmpty())
        return 0;
    sorvik::Sorvik run;
    run.maxThreads = 8;
    if (!run.contentFilter.createSymbols(term, false))
        return 2;
    QEventLoop loop;
    run.listenerFinished += [&loop]() { loop.quit(); };
    clock.restart();
    run.prepareFiles(std::vector<QFileInfo *>(scan.ar_filtered_files), scan.walked_sizes(scan.ar_filtered_files));
    std::printf("prepare_ms=%.1f\n", clock.nsecsElapsed() / 1e6);
    run.start_search();
    loop.exec();
    std::printf("search_ms=%.1f results=%llu bytes_to_read=%llu\n", clock.nsecsElapsed() / 1e6,
                static_cast<unsigned long long>(run.count_results()),
                static_cast<unsigned long long>(run.bytes_to_read()));
    const std::vector<sorvik::FileResult> kept = run.results();
    for (const char *pass : {"", "2"}) {
        std::vector<sorvik::FileResult> results = kept;
        clock.restart();
        panel.setFileResults(std::move(results));
        std::printf("content_set%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
        clock.restart();
        panel.table()->selectRow(0);
        std::printf("content_select%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
        clock.restart();
        panel.repaint();
        std::printf("content_repaint%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
        clock.restart();
        QCoreApplication::processEvents();
        std::printf("content_events%s_ms=%.1f\n", pass, clock.nsecsElapsed() / 1e6);
    }
    return 0;
}

// Generated lists handed to a shown panel: the time the GUI thread spends
// per hand-over, nothing per row.
int runHandOver()
{
    constexpr int NAMES = 100000;
    constexpr int RESULTS = 30000;
    constexpr qint64 AIM_MS = 300;
    std::vector<QFileInfo> names;
    names.reserve(NAMES);
    for (int i = 0; i < NAMES; ++i)
        names.emplace_back(QString("/gone/d%1/f%2.txt").arg(i / 1000, 3, 10, QChar('0')).arg(i, 6, 10, QChar('0')));
    std::vector<sorvik::FileResult> results;
    results.reserve(RESULTS);
    for (int i = 0; i < RESULTS; ++i) {
        qel::find::XRamLayer layer;
        for (int m = 0; m < 1 + (RESULTS - i) / 1000; ++m) {
            qel::find::XRam r;
            r.start = m * 10;
            r.end = m * 10 + 3;
            r.category = qel::find::XRam::CATEGORY_SEARCH;
            layer.add_mark(r);
        }
        results.emplace_back(layer, QFileInfo(QString("/gone/r%1.txt").arg(i)));
    }
    sorvik::PanelResults panel;
    panel.setup();
    panel.resize(1600, 500);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;
    const auto handOver = [&panel](const std::function<void()> &fill) {
        QElapsedTimer clock;
        clock.start();
        fill();
        panel.table()->viewport()->repaint();
        QCoreApplication::processEvents();
        return clock.elapsed();
    };
    qint64 namesMs = std::numeric_limits<qint64>::max();
    qint64 resultsMs = namesMs;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<QFileInfo> namesCopy = names;
        namesMs = std::min(namesMs, handOver([&]() { panel.setFileResultsSimple(std::move(namesCopy), true); }));
        std::vector<sorvik::FileResult> resultsCopy = results;
        resultsMs = std::min(resultsMs, handOver([&]() {
            panel.setFileResults(std::move(resultsCopy));
            panel.table()->selectRow(0);
        }));
    }
    std::printf("names_hand_over_ms=%lld (%d names, aim < %lld)\n", static_cast<long long>(namesMs), NAMES,
        static_cast<long long>(AIM_MS));
    std::printf("results_hand_over_ms=%lld (%d results, aim < %lld)\n", static_cast<long long>(resultsMs), RESULTS,
        static_cast<long long>(AIM_MS));
    return namesMs < AIM_MS && resultsMs < AIM_MS ? 0 : 3;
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
    // As the program starts.
    sorvik::main::keep_time_zone();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_guisearch window|panel|handover ...\n");
        return 2;
    }
    if (args.at(0) == QLatin1String("panel"))
        return runPanel(args);
    if (args.at(0) == QLatin1String("handover"))
        return runHandOver();
    return runWindow(args);
}
