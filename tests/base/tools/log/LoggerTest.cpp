/*
 * Runs the process-wide logger end to end and checks what its dispatching thread delivers to
 * appenders. Each test body runs in a child copy of the executable: it sets up appenders, calls
 * startLogger, logs from one or more threads, waits with drain and ends with Logger::quit. The
 * parent only checks the exit code or the child's printed output. CaptureAppender records each
 * dispatched message under a mutex, and headerCount skips the header messages at the start of a
 * run so tests can index their own messages. Sequence numbers must rise by one from 0 across the
 * header and the test's messages.
 */
#include "qel/AppenderConsole.h"
#include "qel/AppenderFile.h"
#include "qel/AppenderLimitMemory.h"
#include "qel/LogAttachment.h"
#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/XStringStream.h"

#include <kit/ChildProcess.h>
#include <kit/TempDir.h>

#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace qel;

// The logger is process-wide and runs once per process: every test that
// starts it runs its body in a fresh copy of this executable.
#define RUN_BODY_IN_CHILD(suite, name)                                                                                 \
    if (!kit::isChild()) {                                                                                             \
        const kit::ChildResult result = kit::runSelf(#suite "." #name);                                                \
        EXPECT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();                             \
        return;                                                                                                        \
    }

// One dispatched message as recorded. The fields are copied out because a message may be deleted
// after dispatch, as KeepsTheFirst501DispatchedMessages shows.
struct Seen
{
    std::uint32_t number;
    std::uint32_t flags;
    std::uint32_t thread;
    std::uint32_t space;
    QString text;
    bool attachment;
};

// Records what the logger thread dispatches.
class CaptureAppender : public Appender
{
public:
    // Called on the logger thread. The mutex guards seen against taken and count, which run on the
    // test thread.
    void append(LogMessage *msg) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back({msg->getSequenceNumber(), msg->getLogLevel(), msg->getThreadID(), msg->getSpace(),
            msg->toString(), msg->hasAttachment()});
    }
    // Returns a copy, so the caller can iterate while the logger thread goes on appending.
    std::vector<Seen> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen.size();
    }

    std::mutex mutex;
    std::vector<Seen> seen;
};

// Waits until the logger thread has dispatched everything queued so far.
void drain()
{
    // The result is unused. getAppenderLimitMemory returns only once the logger thread has taken
    // all queued messages, as MemoryAppenderWaitsForTheQueue checks. After quit, or without a
    // start, it returns at once.
    AppenderLimitMemory *none = Logger::getLogger()->getAppenderLimitMemory();
    (void)none;
}

std::size_t headerCount(const std::vector<Seen> &seen)
{
    std::size_t n = 0;
    // Header lines are INFO messages of library 100 (flag word 0x640010) whose text starts with a
    // known prefix. The count stops at the first other message and never goes above 20.
    while (n < seen.size() && seen[n].flags == 0x640010 && n < 20
        && (seen[n].text.startsWith("PID:") || seen[n].text.startsWith("VM:") || seen[n].text.startsWith("CPU")
            || seen[n].text.startsWith("OS :") || seen[n].text.startsWith("lib:")))
        ++n;
    return n;
}

TEST(LoggerRun, MaskNumberingAndHeader)
{
    RUN_BODY_IN_CHILD(LoggerRun, MaskNumberingAndHeader)
    XAdditionalLibInfos::addLibInfo(QStringLiteral("lib:Extra 7"), false);
    // Logged before startLogger. The size check below shows it is never delivered.
    logError("before start");
    Logger *logger = Logger::getLogger();
    CaptureAppender capture;
    logger->addAppender(&capture);
    // 0x1B86 is the mask of simple level 1. It lets error (0x4) and command (0x80) through and
    // drops debug, info, warning and test, as the two accepted messages below show.
    logger->setLogLevelMask(0x1B86);
    logger->startLogger();
    EXPECT_TRUE(Logger::isRunning());
    // isInitialized turns true only after messages are logged. A header string added after that
    // point is left out of the header.
    EXPECT_FALSE(Logger::isInitialized());
    Logger::addHeaderString(QStringLiteral("lib:Late 1"));

    logDebug("masked debug");
    logInfo("masked info");
    logError("first $", 1);
    logWarn("masked warning");
    // Logged directly with an explicit level and space 2, which the appender reads back through
    // getSpace.
    Logger::log(new LogMessageString("command"), LOG_LEVEL_COMMAND, 2);
    logTestIndented(5, "masked test");
    EXPECT_TRUE(Logger::isInitialized());
    Logger::addHeaderString(QStringLiteral("lib:Too late"));
    drain();
    Logger::quit();
    // Logged after quit, so it is never delivered.
    logError("after quit");
    drain();

    const std::vector<Seen> seen = capture.taken();
    const std::size_t header = headerCount(seen);
    ASSERT_GE(header, 5u);
    ASSERT_EQ(seen.size(), header + 2) << "only the accepted messages after the header";
    // The numbering covers the header too, so the first accepted message gets the number equal to
    // header.
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].number, i) << "numbers follow the queue order without gaps";
    EXPECT_EQ(seen[0].text, QStringLiteral("PID:%1").arg(getCurrentProcessID()));
    EXPECT_TRUE(seen[1].text.startsWith("VM:true") || seen[1].text.startsWith("CPU, threads:"));
    QStringList texts;
    for (std::size_t i = 0; i < header; ++i)
        texts << seen[i].text;
    const int qt = texts.indexOf(QRegularExpression("^lib:Qt 5\\.\\d+\\.\\d+$"));
    ASSERT_GE(qt, 0) << qPrintable(texts.join('|'));
    EXPECT_TRUE(texts[qt + 1].startsWith("lib:Qel 1.40.09 - build at ")) << qPrintable(texts[qt + 1]);
    // Lines added through addLibInfo and then addHeaderString follow the Qt and framework lines in
    // the order they were added.
    EXPECT_EQ(texts[qt + 2], "lib:Extra 7");
    EXPECT_EQ(texts[qt + 3], "lib:Late 1");
    EXPECT_FALSE(texts.contains("lib:Too late"));

    EXPECT_EQ(seen[header].text, "first 1");
    // 0x640004 is the error bit 0x4 with the library bits added.
    EXPECT_EQ(seen[header].flags, 0x640004u);
    EXPECT_EQ(seen[header + 1].text, "command");
    EXPECT_EQ(seen[header + 1].flags, 0x640080u);
    EXPECT_EQ(seen[header + 1].space, 2u);
}

TEST(LoggerRun, RegressionFlagRestartsNumberingAfterHeader)
{
    RUN_BODY_IN_CHILD(LoggerRun, RegressionFlagRestartsNumberingAfterHeader)
    Logger *logger = Logger::getLogger();
    CaptureAppender capture;
    logger->addAppender(&capture);
    // With the regression flag, numbering restarts after the header, so "zero" gets number 0 even
    // though header messages came before it.
    Logger::prepareForRegressionTests(true);
    logger->startLogger();
    logInfo("zero");
    logInfo("one");
    drain();
    Logger::quit();
    const std::vector<Seen> seen = capture.taken();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].text, "zero");
    EXPECT_EQ(seen[seen.size() - 2].number, 0u);
    EXPECT_EQ(seen.back().number, 1u);
}

TEST(LoggerRun, ConsoleLinesOfTheRunningLogger)
{
    if (!kit::isChild()) {
        const kit::ChildResult result = kit::runSelf("LoggerRun.ConsoleLinesOfTheRunningLogger", {"TZ=UTC"});
        ASSERT_EQ(result.exitCode, 0) << result.out.constData();
        const QString out = QString::fromUtf8(result.out);
        // A console line holds a six-digit number, the tag, a time with milliseconds, the thread
        // and the text. The main thread prints as 000000, and the dollars are replaced in order.
        EXPECT_TRUE(out.contains(QRegularExpression(
            "\\n\\[\\d{6}\\] \\[ERROR\\] \\[\\d\\d:\\d\\d,\\d{3}\\] \\[000000\\] problem with <<<x\\.txt>>> 3\\n")))
            << qPrintable(out);
        // The indent of 4 becomes four blanks in front of the text.
        EXPECT_TRUE(out.contains(QRegularExpression("\\[DEBUG\\] \\[\\d\\d:\\d\\d,\\d{3}\\] \\[000000\\]     four\\n")))
            << qPrintable(out);
        EXPECT_TRUE(out.contains("] {mem:1}block\n")) << qPrintable(out);
        EXPECT_TRUE(out.contains("] Grüße привет\n")) << qPrintable(out);
        // The second startLogger call does not start again. It writes this warning line in the
        // angle-bracket form instead.
        EXPECT_TRUE(out.contains(QRegularExpression("<\\d{6}> <[\\d:,]+> <\\d{6,}> Logger::startLogger, already running !")))
            << qPrintable(out);
        // A thread other than the main one never prints as 000000.
        EXPECT_TRUE(out.contains(QRegularExpression("\\[(?!000000\\])\\d{6,}\\] from worker\\n"))) << qPrintable(out);
        return;
    }
    Logger *logger = Logger::getLogger();
    AppenderConsole console;
    logger->addAppender(&console);
    logger->startLogger();
    logger->startLogger();
    logError("problem with <<<$>>> $", "x.txt", 3);
    logDebugIndented(4, "four");
    XMemFile block(QByteArray("abc"));
    // With false, the block's content is moved into the message, unlike the copy made with true in
    // NothingReachesAppendersWithoutStart.
    Logger::logMemDebug(block, false, QStringLiteral("block"));
    EXPECT_EQ(block.size(), 0u) << "the content moved into the message";
    logWarn("$", QStringLiteral("Grüße привет"));
    std::thread([] { logInfo("from worker"); }).join();
    drain();
    Logger::quit();
}

TEST(LoggerRun, ManyThreadsGetStrictlyRisingNumbers)
{
    RUN_BODY_IN_CHILD(LoggerRun, ManyThreadsGetStrictlyRisingNumbers)
    // The threads start together and interleave throughout; more messages
    // only lengthen the run (800 000 passed the child's time limit under
    // AddressSanitizer on two loaded cores).
    constexpr int threads = 8;
    constexpr int perThread = 25000;
    Logger *logger = Logger::getLogger();
    CaptureAppender capture;
    // Reserved up front so the logger thread's appends do not reallocate. The extra 20 covers the
    // largest header headerCount accepts.
    capture.seen.reserve(threads * perThread + 20);
    logger->addAppender(&capture);
    logger->startLogger();
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &ready] {
            // Each worker counts itself in and spins until all eight are ready, so their logging
            // overlaps from the start.
            ++ready;
            while (ready.load() < threads)
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i)
                logDebug("$ $", t, i);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    drain();
    Logger::quit();

    const std::vector<Seen> seen = capture.taken();
    const std::size_t header = headerCount(seen);
    ASSERT_EQ(seen.size(), header + threads * perThread);
    std::vector<int> next(threads, 0);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // ASSERT stops at the first wrong index, so a lost or doubled number is reported once.
        ASSERT_EQ(seen[i].number, i) << "no gap and no duplicate";
        if (i < header)
            continue;
        const QStringList parts = seen[i].text.split(' ');
        const int t = parts[0].toInt();
        // The text "t i" names the worker and its counter, and next[t] is the counter expected
        // next from worker t.
        ASSERT_EQ(parts[1].toInt(), next[t]) << "a thread's messages keep their order";
        ++next[t];
    }
}

TEST(LoggerRun, MemoryAppenderWaitsForTheQueue)
{
    RUN_BODY_IN_CHILD(LoggerRun, MemoryAppenderWaitsForTheQueue)
    Logger *logger = Logger::getLogger();
    AppenderLimitMemory memory(10, 1000, 10);
    logger->addAppender(&memory);
    logger->startLogger();
    // While atomicPause is set, the logger thread leaves the 50 messages queued. The release
    // thread clears it after 100 ms.
    Logger::atomicPause = true;
    for (int i = 0; i < 50; ++i)
        logInfo("m $", i);
    // Taken before the releasing thread starts, so its 100 ms all fall after it.
    const std::uint64_t start = getMilliseconds();
    std::thread release([] {
        xSleep(100);
        Logger::atomicPause = false;
    });
    AppenderLimitMemory *found = logger->getAppenderLimitMemory();
    // getAppenderLimitMemory must block until the pause ends, about 100 ms, checked against 90 ms.
    EXPECT_GE(getMilliseconds() - start, 90u) << "returns only once the logger thread has taken all";
    release.join();
    ASSERT_EQ(found, &memory);
    QStringList lines;
    found->getLogMessagesAsStrings(lines);
    ASSERT_FALSE(lines.isEmpty());
    // The last line kept is "m 49", the final message logged, so every queued message was taken
    // before the call returned.
    EXPECT_TRUE(lines.last().endsWith("] m 49")) << qPrintable(lines.last());

    drain();
    Logger::quit();
    // Nothing dispatches any more: no waiting, and later messages are released.
    // A wait on the queue would never end; the limit only catches that hang.
    logError("after quit");
    const std::uint64_t afterQuit = getMilliseconds();
    EXPECT_EQ(logger->getAppenderLimitMemory(), &memory);
    EXPECT_LT(getMilliseconds() - afterQuit, 60000u);
    QStringList again;
    memory.getLogMessagesAsStrings(again);
    // The message logged after quit never reaches the memory appender, so its lines stay as they
    // were.
    EXPECT_EQ(again, lines);
}

TEST(LoggerRun, KeepsTheFirst501DispatchedMessages)
{
    RUN_BODY_IN_CHILD(LoggerRun, KeepsTheFirst501DispatchedMessages)
    Logger *logger = Logger::getLogger();
    AppenderLimitMemory memory(10, 100, 10);
    CaptureAppender capture;
    logger->addAppender(&capture);
    logger->addAppender(&memory);
    logger->startLogger();
    logInfo("first");
    // Waits until the header and "first" are dispatched, so count gives how many messages have
    // already gone out.
    logger->getAppenderLimitMemory();
    const std::size_t dispatched = capture.count();
    // Tops the total up to exactly 500 dispatched messages, the header included.
    for (std::size_t i = dispatched; i < 500; ++i)
        logInfo("fill");
    logger->getAppenderLimitMemory();
    EXPECT_EQ(capture.count(), 500u);
    EXPECT_FALSE(Logger::atomicFlagDeleteMessage.load());
    // The 501st is kept as well; from the 502nd on every message is deleted after dispatch.
    logInfo("501st");
    logger->getAppenderLimitMemory();
    EXPECT_TRUE(Logger::atomicFlagDeleteMessage.load());
    drain();
    Logger::quit();
}

TEST(LoggerRun, AppendersAddedAndRemovedWhileDispatching)
{
    RUN_BODY_IN_CHILD(LoggerRun, AppendersAddedAndRemovedWhileDispatching)
    Logger *logger = Logger::getLogger();
    logger->startLogger();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop)
            logDebug("busy");
    });
    // Each appender is deleted right after its removal: the logger thread
    // must not be using it any more (AddressSanitizer reports otherwise).
    for (int round = 0; round < 200; ++round) {
        CaptureAppender *capture = new CaptureAppender;
        // In each round the appender takes part in about 1 ms of dispatch from the producer thread
        // before it is removed.
        logger->addAppender(capture);
        xSleep(1);
        EXPECT_TRUE(logger->removeAppender(capture));
        delete capture;
    }
    // Removing a pointer that was never added returns false.
    EXPECT_FALSE(logger->removeAppender(reinterpret_cast<Appender *>(&stop)));
    stop = true;
    producer.join();
    drain();
    Logger::quit();
}

TEST(LoggerRun, BadInputNeverCrashes)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        // LOGDIR passes the temporary directory to the child, whose file appender writes bad.log
        // there.
        const kit::ChildResult result = kit::runSelf("LoggerRun.BadInputNeverCrashes", {"LOGDIR=" + dir.path()});
        ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
        QFile file(dir.path() + "/bad.log");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        EXPECT_TRUE(log.contains("] [DEBUG] [")) << log.left(2000).constData();
        EXPECT_TRUE(log.contains("] 日本語 Ελληνικά\n"));
        EXPECT_TRUE(log.contains("] 1 and $ and $\n"));
        EXPECT_TRUE(log.contains("] a b\n"));
        EXPECT_TRUE(log.contains("] " + QByteArray(4095, 'y') + "\n")) << "printf text cut to 4095 characters";
        EXPECT_TRUE(log.contains("]   " + QByteArray(4095, 'z') + "\n")) << "blanks in front of the text";
        // The megabyte text from logDebug is written whole, unlike the printf-style text cut to
        // 4095.
        EXPECT_TRUE(log.contains("] " + QByteArray(1 << 20, 'm') + "\n"));
        EXPECT_TRUE(result.out.contains("日本語 Ελληνικά"));
        return;
    }
    Logger *logger = Logger::getLogger();
    AppenderConsole console;
    AppenderLimitMemory memory;
    AppenderFile *file = AppenderFile::createAppenderFile(qEnvironmentVariable("LOGDIR"), "bad.log", 0);
    ASSERT_NE(file, nullptr);
    logger->addAppender(&memory);
    logger->addAppender(file);
    logger->startLogger();
    const char *nullFormat = nullptr;
    const char *nullText = nullptr;
    // None of these malformed calls may end the process. The parent then looks for the resulting
    // lines in bad.log.
    logError(nullFormat, 1, 2);
    logError(nullFormat);
    // With too few arguments, the unused dollars stay in the text, giving "1 and $ and $".
    logDebug("$ and $ and $", 1);
    // With too many arguments, the extra ones are dropped, giving "a b".
    logDebug("$ $", "a", "b", "c", "d");
    // A null char pointer prints as nullptr, seen as "[nullptr]" in the memory appender.
    logDebug("[$]", nullText);
    logInfo("$", QStringLiteral("日本語 Ελληνικά"));
    Logger::debug("%s", std::string(5000, 'y').c_str());
    // The 2 puts two blanks before the text, and the %s result is cut to 4095 characters.
    Logger::debug(2, "%s", std::string(5000, 'z').c_str());
    Logger::debug(nullFormat, 0);
    logDebug("$", QString(1 << 20, QLatin1Char('m')));
    XStringStream stream;
    stream.showStatus(2);
    // Waits for the queue before the console appender is added.
    logger->getAppenderLimitMemory();
    // The console appender comes late so that the megabyte line stays out of the captured output.
    logger->addAppender(&console);
    logInfo("$", QStringLiteral("日本語 Ελληνικά"));
    drain();
    Logger::quit();
    QStringList lines;
    memory.getLogMessagesAsStrings(lines);
    EXPECT_TRUE(lines.filter("XStringStream, Status:Ok").size() == 1);
    EXPECT_TRUE(lines.filter("[nullptr]").size() == 1);
    file->close();
    // The file appender was made by createAppenderFile and belongs to the test, so it is closed
    // and deleted here.
    delete file;
}

TEST(LoggerRun, NothingReachesAppendersWithoutStart)
{
    RUN_BODY_IN_CHILD(LoggerRun, NothingReachesAppendersWithoutStart)
    Logger *logger = Logger::getLogger();
    CaptureAppender capture;
    logger->addAppender(&capture);
    logError("never");
    Logger::debug("never %d", 1);
    XMemFile block(QByteArray("abc"));
    // With true a copy is logged, but without startLogger nothing is delivered.
    Logger::logMemError(block, true, QStringLiteral("never"));
    EXPECT_EQ(block.size(), 3u) << "a copy leaves the block alone";
    drain();
    Logger::quit();
    EXPECT_FALSE(Logger::isRunning());
    EXPECT_FALSE(Logger::isInitialized());
    EXPECT_EQ(capture.count(), 0u);
    // No memory appender was added, so nullptr comes back, and with the logger stopped the call
    // does not block.
    EXPECT_TRUE(logger->getAppenderLimitMemory() == nullptr);
}

TEST(LoggerRun, MaskOperations)
{
    RUN_BODY_IN_CHILD(LoggerRun, MaskOperations)
    EXPECT_EQ(Logger::getLogLevel(), 0x1FFEu);
    Logger::setLogLevelSimple(1);
    EXPECT_EQ(Logger::getLogLevel(), 0x1B86u);
    Logger::saveLogLevel();
    Logger::setLogLevel(0x4);
    // A word matches when any of its bits is in the mask. 0x24 shares 0x4 with the mask 0x4, while
    // 0x20 shares none.
    EXPECT_TRUE(Logger::getLogger()->isLogLevelMatching(0x24));
    EXPECT_FALSE(Logger::getLogger()->isLogLevelMatching(0x20));
    // restoreLogLevel brings back the mask saved by saveLogLevel, 0x1B86, not the 0x4 set after
    // it.
    Logger::restoreLogLevel();
    EXPECT_EQ(Logger::getLogLevel(), 0x1B86u);

    Logger *logger = Logger::getLogger();
    EXPECT_FALSE(logger->hasAppenderConsole());
    EXPECT_FALSE(logger->IsConsoleAppenderEnabled());
    EXPECT_FALSE(Logger::isIncludeTraillerConsole());
    AppenderConsole console;
    AppenderLimitMemory memory;
    logger->addAppender(&memory);
    logger->addAppender(&console);
    EXPECT_TRUE(logger->hasAppenderConsole());
    EXPECT_FALSE(logger->hasAppenderFile());
    EXPECT_FALSE(logger->hasAppenderGUI());
    EXPECT_EQ(logger->getAppenderGUI(), nullptr);
    EXPECT_TRUE(logger->IsConsoleAppenderEnabled());
    logger->enableConsoleAppender(false);
    EXPECT_FALSE(console.isEnabled());
    // The trailer flag reads true only once a console appender is registered, and
    // setIncludeTraillerConsole passes the setting on to that appender.
    EXPECT_TRUE(Logger::isIncludeTraillerConsole());
    Logger::setIncludeTraillerConsole(false);
    EXPECT_FALSE(console.isIncludeTrailler());
    EXPECT_EQ(logger->getAppenderLimitMemory(), &memory);
    EXPECT_TRUE(logger->removeAppender(&console));
    EXPECT_FALSE(logger->removeAppender(&console));
    EXPECT_FALSE(logger->hasAppenderConsole());
}

} // namespace
