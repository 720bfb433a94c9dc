// The log window's data path: threads logging through the logger into the GUI
// appender against the memory-limited appender, one screen painted with few
// and with very many stored messages, a mask rebuild, and how late a 20 ms
// timer of the GUI thread runs during the flood. Then the log window itself:
// "All" over 1 M listed messages against a bare loop building the same lines,
// one drag step over a 100 000-row selection, a message window with a 10 MB
// text attachment against the bare text preview, and the probe timer during a
// flood with the window shown and a drag running. Messages are lines of the
// machine's /usr/share/doc files. Run offscreen.
//
//   bench_logview [threads] [messages per thread] [runs]

#include "qel/AppenderLimitMemory.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/LogAttachment.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/WindowMessage.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XScrollPane.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>

#include <ctime>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Counts what the logger thread hands out, so a run ends when all is delivered.
class CountingAppender : public qel::Appender
{
public:
    // Counts deliveries across all floods; the counter stays in the logger for the whole program,
    // so flood works with targets relative to its current value.
    void append(qel::LogMessage *) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<std::uint64_t> count{0};
};

// Takes its argument by value and sorts the copy; it needs at least one value, and main keeps runs
// at 3 or more.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct FloodResult
{
    double seconds = 0;
    double worstLateMs = 0;
};

// Logs threads x perThread messages while the GUI thread runs its event loop
// with a 20 ms probe timer; ends when the counting appender has seen them all.
FloodResult flood(int threads, std::uint64_t perThread, CountingAppender &counter)
{
    // Relative to the present count, since the counter is never reset; after one flood of 4 x
    // 250000 the count is 1000000, so the next target is 2000000.
    const std::uint64_t target = counter.count.load() + perThread * std::uint64_t(threads);
    FloodResult result;
    QElapsedTimer clock;
    // The first tick is due at 20 ms; each tick moves the due time to 20 ms after its own arrival,
    // so lateness is measured against the previous tick. A tick at 20 ms followed by one at 65 ms
    // gives 25 ms; early ticks give negative values that never lower the maximum, which starts at
    // 0.
    qint64 expected = 20;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    clock.start();
    // The lambda captures result, clock and expected by reference; probe is declared after them,
    // so it is destroyed first and the lambda never outlives them.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        result.worstLateMs = std::max(result.worstLateMs, double(now - expected));
        expected = now + 20;
    });
    probe.start();
    const std::uint64_t t0 = qel::getMicroseconds();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, perThread] {
            for (std::uint64_t i = 0; i < perThread; ++i)
                qel::logInfo("BenchLogView::worker, thread $ message $", t, i);
        });
    }
    // Running the event loop in slices of at most 5 ms lets the probe fire and the GUI thread keep
    // handling work while the workers log.
    while (counter.count.load() < target)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // t1 is taken before the join, so the time ends at full delivery, not when the worker threads
    // end.
    const std::uint64_t t1 = qel::getMicroseconds();
    for (std::thread &w : workers)
        w.join();
    probe.stop();
    result.seconds = (t1 - t0) / 1e6;
    return result;
}

double paintMs(qel::ModelLogMessageGui &model, int runs)
{
    auto *view = new qel::RendererModelLogMessages(&model, nullptr);
    qel::XScrollPane pane(view);
    pane.resize(900, 640);
    pane.show();
    QCoreApplication::processEvents();
    // Scrolls to the end so every grab draws the newest messages of the model.
    view->scrollToEnd();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        (void)view->grab();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// Lines of the text files below /usr/share/doc, repeated up to `count`.
QStringList docLines(int count)
{
    // Files are read whole and line by line; .gz files are skipped because their bytes are
    // compressed. Since the count is checked only between files, the last file read can overshoot
    // the count.
    QStringList lines;
    QDirIterator it(QStringLiteral("/usr/share/doc"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && lines.size() < count) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".gz")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QString::fromUtf8(line);
        }
    }
    // Keeps the repeat loop below from taking a modulo of zero on a machine without documentation.
    if (lines.isEmpty())
        lines << QStringLiteral("no documentation on this machine");
    const int have = lines.size();
    while (lines.size() < count)
        lines << lines[lines.size() % have];
    // The list holds at least count entries here, so this only trims what the last file added
    // beyond count.
    lines.erase(lines.begin() + count, lines.end());
    return lines;
}

double cpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    // User plus system time of the whole process, so it includes the logger thread and any other
    // thread.
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

long peakMB()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss / 1024;
}

template <typename F> double medianMs(int runs, F f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

// Builds a mouse event at pos and delivers it at once with sendEvent, bypassing the event queue;
// the global position comes from mapToGlobal.
void mouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void benchWindow(qel::AppenderGui *gui, CountingAppender &counter, int runs)
{
    const int count = 1000000;
    const QStringList lines = docLines(count);
    qel::ModelLogMessageGui &model = gui->getModel();
    model.clear();
    model.setMaxMessages(0);
    // One million messages go straight into the model, not through the logger, each with its own
    // sequence number, INFO level and a time 37 apart from the previous one.
    const std::uint64_t t0 = qel::getMicroseconds();
    for (int i = 0; i < count; ++i) {
        auto *msg = new qel::LogMessageString(lines[i]);
        msg->setSequenceNumber(static_cast<std::uint32_t>(i));
        msg->setLogLevel(qel::LOG_LEVEL_INFO);
        msg->setTime(qel::QelTime(t0 + static_cast<std::uint64_t>(i) * 37));
        model.append(msg);
    }
    qel::XLogWindow *window = qel::XLogWindow::showLog(true, false);
    window->resize(900, 640);
    QCoreApplication::processEvents();
    // All levels are shown, so the copy below covers every message in the model.
    window->setLogFilter(qel::LOG_LEVEL_ALL);
    const qel::Config_XLogWindow &cfg = window->getConfig();

    // CPU time is the process total over all runs divided by the number of runs, so it includes
    // every thread, not only the GUI thread.
    double cpu = cpuSeconds();
    const double all = medianMs(runs, [window] { qel::XClipboard::setText(window->textCopyMain(false)); });
    const double allCpu = (cpuSeconds() - cpu) / runs;
    cpu = cpuSeconds();
    // The baseline holds the model's mutex while walking the visible messages, writes the same
    // prefix and text per line and sets the clipboard in the same way, so the ratio shows the cost
    // the window adds to this.
    const double bare = medianMs(runs, [&model, &cfg] {
        QString text;
        QTextStream out(&text);
        std::lock_guard<std::mutex> guard(model.mutex());
        for (const qel::LogMessage *msg : model.visibleMessages()) {
            qel::writeLogLinePrefix(out, msg, cfg.timeFormat, cfg.afterComma);
            out << ' ' << msg->toString() << '\n';
        }
        out.flush();
        qel::XClipboard::setText(text);
    });
    const double bareCpu = (cpuSeconds() - cpu) / runs;
    std::printf("\"All\" over %d messages: %.0f ms (cpu %.2f s), bare loop %.0f ms (cpu %.2f s), ratio %.2f, peak %ld MB\n",
        count, all, allCpu, bare, bareCpu, all / bare, peakMB());

    // One drag step that selects 100 000 rows and measures them.
    auto *list = window->getLoggerComponent()->getScrollLogger();
    qel::XScrollPane *pane = window->getLoggerComponent()->getScrollPane();
    pane->scrollToPosV(0);
    list->repaint();
    // The press at the top of the list starts the selection; it stays held until the release after
    // the message window test.
    mouse(list, QEvent::MouseButtonPress, QPoint(100, 15), Qt::LeftButton, Qt::LeftButton);
    pane->scrollToPosV(100000 - 5);
    list->repaint();
    int step = 0;
    const double drag = medianMs(runs, [&] {
        // Each step moves the held pointer through y = 115, 135 and 155 in turn, so consecutive
        // moves never repeat a position; the repaint is timed with the move.
        mouse(list, QEvent::MouseMove, QPoint(100, 15 + 20 * (5 + (step++ % 3))), Qt::NoButton, Qt::LeftButton);
        list->repaint();
    });
    // The selection size is read from the model, not assumed from the scroll position.
    std::printf("one drag step over a %zu-row selection: %.2f ms\n", model.selectedMessages().size(), drag);

    // A message window with 10 MB of text against the bare text preview.
    QByteArray block;
    // Lines are appended until the block reaches 10 MiB, so it ends slightly above that size; the
    // line index comes from the current byte size modulo the number of lines.
    while (block.size() < 10 * 1024 * 1024)
        block += lines[block.size() % lines.size()].toUtf8() + '\n';
    auto *msg = new qel::LogMessageString(QStringLiteral("10 MB attached"));
    auto *attachment = new qel::LogAttachment(qel::XMemFile(block));
    attachment->setMimeType(qel::XMimeType::fromString(QStringLiteral("text/plain")));
    msg->attach(attachment);
    // Each run builds a message window, hands it the message with its 10 MB attachment and deletes
    // it, so the time includes the window's set-up as well as the text display.
    const double messageWindow = medianMs(runs, [window, msg] {
        auto *w = new qel::WindowMessage(window);
        w->setLogMessage(msg, Qt::black, Qt::white);
        delete w;
    });
    const double preview = medianMs(runs, [attachment] {
        qel::PreviewAscii p;
        p.ini();
        p.set_mem_file(*attachment);
    });
    std::printf("message window, 10 MB text: %.1f ms, bare text preview %.1f ms, ratio %.2f\n", messageWindow, preview,
        messageWindow / preview);
    delete msg;
    // Ends the press made before the drag test, so the next press starts a fresh selection.
    mouse(list, QEvent::MouseButtonRelease, QPoint(100, 15), Qt::LeftButton, Qt::NoButton);

    // The probe during a flood with the window shown and a drag running.
    model.clear();
    // The model is emptied and capped at 200000 messages for the flood below.
    model.setMaxMessages(200000);
    qel::Logger *logger = qel::Logger::getLogger();
    mouse(list, QEvent::MouseButtonPress, QPoint(100, 15), Qt::LeftButton, Qt::LeftButton);
    QTimer dragger;
    int y = 0;
    // Every 30 ms the held pointer moves to the next of 25 positions, y = 15 to 495 in steps of
    // 20, then starts again.
    QObject::connect(&dragger, &QTimer::timeout, [&] {
        mouse(list, QEvent::MouseMove, QPoint(100, 15 + 20 * (y++ % 25)), Qt::NoButton, Qt::LeftButton);
    });
    dragger.start(30);
    // This flood always uses 4 x 250000 messages, whatever threads and messages were given on the
    // command line.
    const FloodResult f = flood(4, 250000, counter);
    dragger.stop();
    mouse(list, QEvent::MouseButtonRelease, QPoint(100, 15), Qt::LeftButton, Qt::NoButton);
    logger->removeAppender(gui);
    std::printf("flood of 4 x 250000 with the window shown and a drag: %.2f s, worst probe lateness %.1f ms\n",
        f.seconds, f.worstLateMs);
    // The logger is stopped before the window is deleted.
    logger->quit();
    delete window;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, since Qt reads QT_QPA_PLATFORM when the application object
    // picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int threads = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::uint64_t perThread = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 250000;
    // At least 3 runs, so every median has a middle value to take.
    const int runs = std::max(3, argc > 3 ? std::atoi(argv[3]) : 3);
    const std::uint64_t total = perThread * std::uint64_t(threads);

    qel::Logger::setThreadIDMain();
    qel::Logger *logger = qel::Logger::getLogger();
    CountingAppender counter;
    logger->addAppender(&counter);
    logger->setLogLevelMask(qel::LOG_LEVEL_ALL);
    logger->startLogger();

    // The GUI appender with its list, ready: every message copied, shown ones scroll.
    auto *gui = dynamic_cast<qel::AppenderGui *>(qel::createAppenderGui());
    qel::LoggerComponent component(nullptr);
    component.resize(900, 640);
    component.show();
    qel::LoggerComponent::setReadyToApend();

    std::vector<double> guiRate, memRate, guiLate, memLate;
    for (int r = 0; r < runs; ++r) {
        // Emptied at the start of each run, so every GUI flood starts with an empty model.
        gui->getModel().clear();
        logger->addAppender(gui);
        FloodResult g = flood(threads, perThread, counter);
        logger->removeAppender(gui);
        // Rate in messages per second; with 4 x 250000 messages delivered in 0.5 s it is 2000000.
        guiRate.push_back(total / g.seconds);
        guiLate.push_back(g.worstLateMs);

        // A fresh memory appender for each run, removed from the logger before it is deleted.
        auto *memory = new qel::AppenderLimitMemory(10, 100, 10);
        logger->addAppender(memory);
        FloodResult m = flood(threads, perThread, counter);
        logger->removeAppender(memory);
        delete memory;
        memRate.push_back(total / m.seconds);
        memLate.push_back(m.worstLateMs);
    }
    std::printf("logger flood, %d threads x %llu messages, median of %d runs\n", threads,
        static_cast<unsigned long long>(perThread), runs);
    std::printf("  GUI appender      %10.0f msg/s  worst probe lateness %.1f ms\n", median(guiRate), median(guiLate));
    std::printf("  memory appender   %10.0f msg/s  worst probe lateness %.1f ms\n", median(memRate), median(memLate));
    std::printf("  ratio memory/GUI  %.2f\n", median(memRate) / median(guiRate));
    // The window needs the GUI appender in the logger.
    logger->addAppender(gui);
    benchWindow(gui, counter, runs);

    // Each model is built directly, without the logger, and then painted; the 1 M model is also
    // used for the mask rebuild.
    for (std::uint64_t n : {std::uint64_t(1000), std::uint64_t(1000000)}) {
        qel::ModelLogMessageGui model;
        model.setMaxMessages(0);
        for (std::uint64_t i = 0; i < n; ++i) {
            auto *msg = new qel::LogMessageString(QStringLiteral("BenchLogView::paint, stored message %1").arg(i));
            msg->setSequenceNumber(static_cast<std::uint32_t>(i));
            // Every fourth message is DEBUG, so of 1000000 messages 250000 depend on the debug bit
            // of the mask.
            msg->setLogLevel(i % 4 == 0 ? qel::LOG_LEVEL_DEBUG : qel::LOG_LEVEL_INFO);
            model.append(msg);
        }
        std::printf("one screen (900x640) with %7llu messages: %.2f ms\n", static_cast<unsigned long long>(n),
            paintMs(model, 5));
        if (n == 1000000) {
            std::vector<double> ms;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                // Even runs set the mask with LOG_LEVEL_DEBUG and odd runs without it, so every
                // call changes the set of visible messages, 250000 at a time.
                model.setLevelMask(i % 2 ? 0xBDE : 0xBDE | qel::LOG_LEVEL_DEBUG);
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
            std::printf("mask rebuild over 1 M messages: %.1f ms\n", median(ms));
        }
    }
    return 0;
}
