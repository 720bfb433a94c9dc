// The log window's data path: threads logging through the logger into the GUI
// appender against the memory-limited appender, one screen painted with few
// and with very many stored messages, a mask rebuild, and how late a 20 ms
// timer of the GUI thread runs during the flood. Run offscreen.
//
//   bench_logview [threads] [messages per thread] [runs]

#include "qel/AppenderLimitMemory.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XScrollPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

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
    void append(qel::LogMessage *) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<std::uint64_t> count{0};
};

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
    const std::uint64_t target = counter.count.load() + perThread * std::uint64_t(threads);
    FloodResult result;
    QElapsedTimer clock;
    qint64 expected = 20;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    clock.start();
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
    while (counter.count.load() < target)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int threads = argc > 1 ? std::atoi(argv[1]) : 4;
    const std::uint64_t perThread = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 250000;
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
        gui->getModel().clear();
        logger->addAppender(gui);
        FloodResult g = flood(threads, perThread, counter);
        logger->removeAppender(gui);
        guiRate.push_back(total / g.seconds);
        guiLate.push_back(g.worstLateMs);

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
    logger->quit();

    for (std::uint64_t n : {std::uint64_t(1000), std::uint64_t(1000000)}) {
        qel::ModelLogMessageGui model;
        model.setMaxMessages(0);
        for (std::uint64_t i = 0; i < n; ++i) {
            auto *msg = new qel::LogMessageString(QStringLiteral("BenchLogView::paint, stored message %1").arg(i));
            msg->setSequenceNumber(static_cast<std::uint32_t>(i));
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
                model.setLevelMask(i % 2 ? 0xBDE : 0xBDE | qel::LOG_LEVEL_DEBUG);
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
            std::printf("mask rebuild over 1 M messages: %.1f ms\n", median(ms));
        }
    }
    return 0;
}
