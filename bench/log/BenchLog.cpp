// Logger throughput: threads logging to a file appender, and the cost of a
// call whose level the mask leaves out.
//
//   bench_log <folder> [threads] [messages per thread] [masked-out calls]

#include "qel/AppenderFile.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Counts what the logger thread hands out, so the run ends when all is written.
class CountingAppender : public qel::Appender
{
public:
    // Only counts; relaxed order is enough because main only compares the total with the expected
    // number.
    void append(qel::LogMessage *) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<std::uint64_t> count{0};
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_log <folder> [threads] [messages] [masked]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int threads = argc > 2 ? std::atoi(argv[2]) : 4;
    // strtoull gives 0 for text that is not a number, which makes total 0 and the wait loop end at
    // once.
    const std::uint64_t perThread = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1000000;
    const std::uint64_t masked = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 10000000;

    qel::Logger *logger = qel::Logger::getLogger();
    // A null result ends the run with exit code 1 before any appender is added.
    qel::AppenderFile *file = qel::AppenderFile::createAppenderFile(folder, "bench.log", 0);
    if (!file)
        return 1;
    CountingAppender counter;
    logger->addAppender(file);
    logger->addAppender(&counter);
    // Every level but the test level is let through, so the logTest calls below are the masked-out
    // ones and the logDebug calls reach both appenders.
    logger->setLogLevelMask(qel::LOG_LEVEL_ALL & ~qel::LOG_LEVEL_TEST);
    logger->startLogger();

    // With the defaults 4 threads x 1000000 messages, total is 4000000.
    const std::uint64_t total = perThread * std::uint64_t(threads);
    const std::uint64_t t0 = qel::getMicroseconds();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, perThread] {
            for (std::uint64_t i = 0; i < perThread; ++i)
                qel::logDebug("BenchLog::worker, thread $ message $ of <<<$>>>", t, i, "bench.log");
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    // The callers are done here, but the logger thread may still hold queued messages; the loop
    // below waits until the counting appender has seen all of them.
    const std::uint64_t t1 = qel::getMicroseconds();
    while (counter.count.load() < total)
        qel::xSleep(1);
    const std::uint64_t t2 = qel::getMicroseconds();

    // callSec is the cost seen by the logging threads; allSec includes delivery to the appenders,
    // so allSec is never smaller.
    const double callSec = (t1 - t0) / 1e6;
    const double allSec = (t2 - t0) / 1e6;
    std::printf("file appender: %d threads x %llu messages\n", threads, static_cast<unsigned long long>(perThread));
    std::printf("  callers done   %.3f s  %.0f msg/s\n", callSec, total / callSec);
    std::printf("  all written    %.3f s  %.0f msg/s  (%.1f MB file)\n", allSec, total / allSec,
        QFileInfo(file->getFileName()).size() / 1e6);

    const std::uint64_t m0 = qel::getMicroseconds();
    for (std::uint64_t i = 0; i < masked; ++i)
        qel::logTest("BenchLog::masked, message $ of <<<$>>>", i, "bench.log");
    const std::uint64_t m1 = qel::getMicroseconds();
    // Per-call time in nanoseconds: microseconds times 1000 divided by the number of calls.
    std::printf("masked-out calls: %llu in %.3f s, %.1f ns per call\n", static_cast<unsigned long long>(masked),
        (m1 - m0) / 1e6, (m1 - m0) * 1000.0 / double(masked));

    qel::Logger::quit();
    // The file appender is removed from the logger before it is closed and deleted, so the logger
    // is not left holding it.
    logger->removeAppender(file);
    file->close();
    delete file;
    return 0;
}
