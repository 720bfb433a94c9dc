/*
 * Tests the logger's file output: which options Logger::ini takes from CommandLine, plain and
 * rotating log files, and SchedulerFileSystemAction, which moves logging to a new rotating file
 * appender when a new period begins. Each case that calls Logger::ini runs this executable again
 * as a child through kit::runSelf, with QEL_LOGTEST_DIR naming a fresh temporary folder. The child
 * logs, and the parent inspects the files after the child exits. The RotationTest cases instead
 * run in-process with a logger started by LogCapture. They drive rotation by hand with fixed
 * calendar times and sync the capture before each switch and before files are read.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "qel/CommandLine.h"
#include "qel/Logger.h"
#include "qel/SchedulerFileSystemAction.h"
#include "qel/XCalendarUTC.h"

#include "kit/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using qel::SchedulerFileSystemAction;

namespace {

// Logger::ini sets up the one process-wide logger, so each case that calls it
// runs in a fresh copy of this executable; the parent looks at the files.
QString childDir() { return qEnvironmentVariable("QEL_LOGTEST_DIR"); }

// Runs only the named test in a child, with QEL_LOGTEST_DIR set, bounded by the hang guard. A
// nonzero exit fails the parent and prints the child's output and errors, so a failure inside the
// child shows up here.
kit::ChildResult runChild(const char *testName, const QString &dir)
{
    const kit::ChildResult result
        = kit::runSelf(QString::fromLatin1(testName), {QStringLiteral("QEL_LOGTEST_DIR=") + dir}, kit::kHangGuardMs);
    EXPECT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    return result;
}

// A missing or unreadable file reads as empty, so a caller's contains check fails instead of
// raising an error.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the file holds the text (the logger thread writes it).
bool waitForText(const QString &path, const QByteArray &text, int timeoutMs = kit::kHangGuardMs)
{
    // Polls every 5 ms until the deadline, rereading the whole file each time. It gives up with
    // false, so a stuck logger thread fails the check instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (readFile(path).contains(text))
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Fills the calendar from the clock, then overwrites year through seconds, so names built from it
// are fixed; 2024,3,5,7,8,9 gives the stamp _2024_03_05___07_08_09.
qel::XCalendarUTC calendarAt(int year, int month, int day, int hour, int minute, int second)
{
    qel::XCalendarUTC c;
    c.fromNow();
    c.setYear(year);
    c.setMonth(month);
    c.setDay(day);
    c.setHour(hour);
    c.setMinute(minute);
    c.setSeconds(second);
    return c;
}

// The child tries "week" and then "Second", and both are refused without starting or readying the
// logger. The parent checks that the refusal text reached standard output and that the folder
// stays empty, so not even the logs folder was created.
TEST(LogFile, UnknownRotationRefusedAndNothingStarted)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        const kit::ChildResult result = runChild("LogFile.UnknownRotationRefusedAndNothingStarted", dir.path());
        EXPECT_TRUE(result.out.contains("logRotate can be: second, minute, hour, day, month or year"));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        return;
    }
    qel::CommandLine cl;
    cl.setString("logFile", "app");
    cl.setString("logDir", childDir() + "/logs");
    cl.setString("logRotate", "week");
    EXPECT_FALSE(qel::Logger::ini(cl));
    EXPECT_FALSE(qel::Logger::isRunning());
    EXPECT_FALSE(qel::Logger::isReady());
    cl.setString("logRotate", "Second"); // exact words only
    EXPECT_FALSE(qel::Logger::ini(cl));
    EXPECT_FALSE(qel::Logger::isRunning());
}

// logFile is given without logDir, so ini succeeds but no file appender is made. The list given
// holds only the capture appender.
TEST(LogFile, FileWithoutFolderGivesNoFile)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        runChild("LogFile.FileWithoutFolderGivesNoFile", dir.path());
        return;
    }
    kit::CaptureAppender capture;
    const QList<qel::Appender *> appenders{&capture};
    qel::CommandLine cl;
    cl.setString("logFile", "run.log");
    ASSERT_TRUE(qel::Logger::ini(cl, &appenders));
    EXPECT_TRUE(qel::Logger::isReady());
    EXPECT_FALSE(qel::Logger::getLogger()->hasAppenderFile());
    EXPECT_FALSE(qel::Logger::getLogger()->hasAppenderConsole()); // a list was given
    qel::logInfo("marker");
    qel::Logger::quit();
    // The quit waits a short while only; this waits until the logger thread
    // has passed everything on and ended.
    qel::Logger::getLogger()->getAppenderLimitMemory();
    // iniFileAppender is the word that names the file in the header of a file log, so its absence
    // shows no file setup was tried.
    bool sawMarker = false;
    for (const kit::LogLine &line : capture.lines()) {
        EXPECT_FALSE(line.text.contains("iniFileAppender")) << line.text.toStdString();
        sawMarker = sawMarker || line.text == "marker";
    }
    EXPECT_TRUE(sawMarker);
    // A second ini while running changes nothing.
    EXPECT_TRUE(qel::Logger::ini(cl, &appenders));
}

// The parent creates the folder and an old run.log first. The child's file must come out
// truncated, start with a header naming its full path, and hold the message, so a plain,
// non-rotating file starts afresh.
TEST(LogFile, PlainFileStartsEmptyAndIsNamedInTheHeader)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/a/b");
        QFile old(dir.path() + "/a/b/run.log");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left from an earlier run\n");
        old.close();
        runChild("LogFile.PlainFileStartsEmptyAndIsNamedInTheHeader", dir.path());
        const QByteArray text = readFile(dir.path() + "/a/b/run.log");
        EXPECT_FALSE(text.contains("left from an earlier run"));
        // QFile::encodeName gives the path in the local 8-bit encoding, to match the bytes the
        // header holds.
        EXPECT_TRUE(text.contains("Logger::iniFileAppender => '" + QFile::encodeName(dir.path()) + "/a/b/run.log'"));
        EXPECT_TRUE(text.contains("] hello file"));
        return;
    }
    qel::CommandLine cl;
    cl.setString("logFile", "run.log");
    cl.setString("logDir", childDir() + "/a/b");
    cl.setString("logConsole", "false");
    ASSERT_TRUE(qel::Logger::ini(cl));
    EXPECT_TRUE(qel::Logger::getLogger()->hasAppenderFile());
    EXPECT_FALSE(qel::Logger::getLogger()->hasAppenderConsole());
    qel::logInfo("hello file");
    // The child returns right after this line, so waiting here ensures the logger thread has
    // written the line before the parent reads the file.
    EXPECT_TRUE(waitForText(childDir() + "/a/b/run.log", "hello file"));
}

// A relative logDir is resolved against the current folder, set here to the temporary folder, so
// the file lands in <dir>/rel/logs. logTrailler false turns off the console trailer, while the
// console appender itself is still present.
TEST(LogFile, RelativeFolderAndConsoleTrailer)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        runChild("LogFile.RelativeFolderAndConsoleTrailer", dir.path());
        EXPECT_TRUE(readFile(dir.path() + "/rel/logs/r.log").contains("relative"));
        return;
    }
    ASSERT_TRUE(QDir::setCurrent(childDir()));
    qel::CommandLine cl;
    cl.setString("logFile", "r.log");
    cl.setString("logDir", "rel/logs");
    cl.setString("logTrailler", "false");
    ASSERT_TRUE(qel::Logger::ini(cl));
    EXPECT_TRUE(qel::Logger::getLogger()->hasAppenderConsole());
    EXPECT_FALSE(qel::Logger::isIncludeTraillerConsole());
    qel::logInfo("relative");
    EXPECT_TRUE(waitForText(childDir() + "/rel/logs/r.log", "relative"));
}

// The folder can never be created, because /dev/null is not a folder. ini still succeeds and the
// logger runs without a file appender.
TEST(LogFile, UnwritableFolderRunsWithoutFile)
{
    if (!kit::isChild()) {
        // Runs once without rotation and once with day rotation, each in its own child, because
        // the logger can be set up only once per process.
        for (const char *rotate : {"", "day"}) {
            QTemporaryDir dir;
            const kit::ChildResult result = kit::runSelf(QStringLiteral("LogFile.UnwritableFolderRunsWithoutFile"),
                {"QEL_LOGTEST_DIR=" + dir.path(), QStringLiteral("QEL_LOGTEST_ROTATE=") + rotate}, kit::kHangGuardMs);
            EXPECT_EQ(result.exitCode, 0) << rotate << result.out.constData() << result.err.constData();
        }
        return;
    }
    qel::CommandLine cl;
    cl.setString("logFile", "x.log");
    cl.setString("logDir", "/dev/null/cannot");
    const QString rotate = qEnvironmentVariable("QEL_LOGTEST_ROTATE");
    if (!rotate.isEmpty())
        cl.setString("logRotate", rotate);
    ASSERT_TRUE(qel::Logger::ini(cl));
    EXPECT_TRUE(qel::Logger::isRunning());
    EXPECT_FALSE(qel::Logger::getLogger()->hasAppenderFile());
    qel::logInfo("still logging");
}

// Runs in-process, since createAppenderFile is called directly without a logger. Each shorter
// period adds one more calendar part to the name, with three underscores between date and time,
// and the file exists as soon as the appender does.
TEST(LogFile, RotatedNamesForAllPeriods)
{
    QTemporaryDir dir;
    const qel::XCalendarUTC cal = calendarAt(2024, 3, 5, 7, 8, 9);
    struct Row
    {
        qel::SCHEDULE period;
        const char *name;
    };
    const Row rows[] = {
        {qel::SCHEDULE_YEAR, "app_2024.txt"},
        {qel::SCHEDULE_MONTH, "app_2024_03.txt"},
        {qel::SCHEDULE_DAY, "app_2024_03_05.txt"},
        {qel::SCHEDULE_HOUR, "app_2024_03_05___07.txt"},
        {qel::SCHEDULE_MINUTE, "app_2024_03_05___07_08.txt"},
        {qel::SCHEDULE_SECOND, "app_2024_03_05___07_08_09.txt"},
    };
    for (const Row &row : rows) {
        qel::AppenderRotatingFile *appender =
            SchedulerFileSystemAction::createAppenderFile(row.period, dir.path() + "/logs", "app", 0, cal);
        ASSERT_NE(appender, nullptr) << row.name;
        EXPECT_EQ(appender->getFileName(), dir.path() + "/logs/" + row.name);
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/logs/" + row.name));
        EXPECT_TRUE(appender->isAppenderFile());
        // The appender was never given to a logger, so this test owns it and must delete it.
        delete appender;
    }
    // periodFilePath keeps the given name whole, ".txt" included, and appends the stamp and
    // another ".txt".
    EXPECT_EQ(SchedulerFileSystemAction::periodFilePath(qel::SCHEDULE_DAY, "d", "app.txt", cal), "d/app.txt_2024_03_05.txt");
}

// Each case gets a fresh folder and a running logger, which LogCapture also lets the test read
// back and sync.
class RotationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log = std::make_unique<kit::LogCapture>(); // the logger runs
    }
    // Builds the full path of a file in the case's temporary folder.
    QString file(const char *name) const { return m_dir.path() + "/" + name; }

    QTemporaryDir m_dir;
    std::unique_ptr<kit::LogCapture> m_log;
};

// The file for the starting minute already exists; the appender continues it rather than
// truncating it. Two schedule calls move logging to minutes 9 and 10, and each message must be
// only in the file that was current when it was logged. The sync before each schedule call writes
// out the queued message first, so it cannot land in the next file.
TEST_F(RotationTest, OnlyTheNewestFileReceives)
{
    qel::Logger *logger = qel::Logger::getLogger();
    const qel::XCalendarUTC first = calendarAt(2024, 3, 5, 7, 8, 0);
    // A restart within the period continues the period's file.
    QFile earlier(file("app_2024_03_05___07_08.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("from before the restart\n");
    earlier.close();

    qel::AppenderRotatingFile *appender =
        SchedulerFileSystemAction::createAppenderFile(qel::SCHEDULE_MINUTE, m_dir.path(), "app", 0, first);
    ASSERT_NE(appender, nullptr);
    // The logger now writes to this appender; the action later swaps it for each new period's
    // file.
    logger->addAppender(appender);
    {
        // The action sits in a scope so it is gone before the files and the logger's appenders are
        // checked.
        SchedulerFileSystemAction action(logger, appender, m_dir.path(), "app", 0);
        qel::logInfo("in minute 8");
        m_log->sync();
        action.schedule(qel::SCHEDULE_MINUTE, calendarAt(2024, 3, 5, 7, 9, 0));
        qel::logInfo("in minute 9");
        m_log->sync();
        action.schedule(qel::SCHEDULE_MINUTE, calendarAt(2024, 3, 5, 7, 10, 0));
        qel::logInfo("in minute 10");
        m_log->sync();
        EXPECT_EQ(action.currentAppender()->getFileName(), file("app_2024_03_05___07_10.txt"));
    }
    const QByteArray m8 = readFile(file("app_2024_03_05___07_08.txt"));
    const QByteArray m9 = readFile(file("app_2024_03_05___07_09.txt"));
    const QByteArray m10 = readFile(file("app_2024_03_05___07_10.txt"));
    EXPECT_TRUE(m8.startsWith("from before the restart\n"));
    EXPECT_TRUE(m8.contains("in minute 8"));
    EXPECT_FALSE(m8.contains("in minute 9"));
    EXPECT_TRUE(m9.contains("in minute 9"));
    EXPECT_FALSE(m9.contains("in minute 10"));
    EXPECT_TRUE(m10.contains("in minute 10"));
    EXPECT_FALSE(m10.contains("in minute 9"));
    const QStringList debug = m_log->texts(qel::LOG_LEVEL_DEBUG);
    // schedule logs the period it was given (SCHEDULE_MINUTE, printed as 5) and the calendar
    // without zero padding, at debug level.
    EXPECT_TRUE(debug.contains("SchedulerFileSystemAction::schedule, *** schedule:5"));
    EXPECT_TRUE(debug.contains("SchedulerFileSystemAction::schedule, *** cal:2024/3/5, 7:10,0"));
    // The action took its last file out of the logger when it went.
    EXPECT_FALSE(logger->hasAppenderFile());
}

// The limit is 300 bytes per file. Forty lines of about 40 bytes overflow it, isFull turns true,
// and later lines of that period are dropped. The next second's file starts with room again.
TEST_F(RotationTest, LengthLimitPerFile)
{
    qel::Logger *logger = qel::Logger::getLogger();
    qel::AppenderRotatingFile *appender = SchedulerFileSystemAction::createAppenderFile(
        qel::SCHEDULE_SECOND, m_dir.path(), "len", 300, calendarAt(2024, 1, 1, 0, 0, 1));
    ASSERT_NE(appender, nullptr);
    logger->addAppender(appender);
    // This action is not scoped; it lives until the end of the case, after the files are read.
    SchedulerFileSystemAction action(logger, appender, m_dir.path(), "len", 300);
    for (int i = 0; i < 40; ++i)
        qel::logInfo("line number $ of the first file", i);
    m_log->sync();
    EXPECT_TRUE(appender->isFull());
    action.schedule(qel::SCHEDULE_SECOND, calendarAt(2024, 1, 1, 0, 0, 2));
    qel::logInfo("a fresh file has room again");
    m_log->sync();
    const QByteArray first = readFile(file("len_2024_01_01___00_00_01.txt"));
    EXPECT_GE(first.size(), 300);
    EXPECT_LT(first.size(), 300 + 150); // the line that crossed the limit, and no more
    EXPECT_FALSE(first.contains("line number 39"));
    EXPECT_TRUE(readFile(file("len_2024_01_01___00_00_02.txt")).contains("a fresh file has room again"));
}

// Four threads log 500 messages each while the main thread switches files 39 times, about 300 µs
// apart. Afterwards every message must appear whole in one of the mt_ files.
TEST_F(RotationTest, SwitchWhileFourThreadsLog)
{
    qel::Logger *logger = qel::Logger::getLogger();
    qel::AppenderRotatingFile *appender = SchedulerFileSystemAction::createAppenderFile(
        qel::SCHEDULE_SECOND, m_dir.path(), "mt", 0, calendarAt(2024, 1, 1, 0, 0, 0));
    ASSERT_NE(appender, nullptr);
    logger->addAppender(appender);
    constexpr int threads = 4;
    constexpr int perThread = 500;
    {
        SchedulerFileSystemAction action(logger, appender, m_dir.path(), "mt", 0);
        // go holds back every worker until all are created, so logging overlaps the file switches.
        std::atomic<bool> go{false};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, &go] {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < perThread; ++i)
                    qel::logInfo("worker $ message $ end", t, i);
            });
        }
        go = true;
        for (int second = 1; second < 40; ++second) {
            action.schedule(qel::SCHEDULE_SECOND, calendarAt(2024, 1, 1, 0, 0, second));
            QThread::usleep(300);
        }
        for (std::thread &w : workers)
            w.join();
        // The sync is inside the scope, so everything is written before the action goes away.
        m_log->sync();
    }
    // Every message reached a file: none fell between two of them.
    QByteArray all;
    for (const QFileInfo &info : QDir(m_dir.path()).entryInfoList({"mt_*.txt"}, QDir::Files))
        all += readFile(info.filePath());
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            // Because " end\n" follows the number, "message 1" cannot match inside "message 10",
            // and the line must be whole.
            const QByteArray text = "worker " + QByteArray::number(t) + " message " + QByteArray::number(i) + " end\n";
            ASSERT_TRUE(all.contains(text)) << text.constData();
        }
    }
}

// The child logs 25 ticks 100 ms apart, about 2.5 s, with rotation every second, so the ticks must
// spread over at least two files. The parent checks the name pattern, the header in the oldest
// file, and that every tick landed somewhere.
TEST(LogFile, RotationBySecondsEndToEnd)
{
    if (!kit::isChild()) {
        QTemporaryDir dir;
        runChild("LogFile.RotationBySecondsEndToEnd", dir.path());
        // Every field in the stamp is zero-padded, so sorting by name sorts by time, and
        // files.first() is the oldest file.
        const QStringList files = QDir(dir.path() + "/logs").entryList({"tick_*.txt"}, QDir::Files, QDir::Name);
        ASSERT_GE(files.size(), 2) << files.join(' ').toStdString();
        for (const QString &name : files)
            EXPECT_TRUE(QRegExp("tick_\\d{4}_\\d\\d_\\d\\d___\\d\\d_\\d\\d_\\d\\d\\.txt").exactMatch(name)) << name.toStdString();
        // The first file also holds the header; every tick is in one of the
        // files, and they spread over more than one (a period may begin after
        // the last tick, so the newest file can be empty).
        EXPECT_TRUE(readFile(dir.path() + "/logs/" + files.first()).contains("] PID:"));
        QByteArray all;
        int withTicks = 0;
        for (const QString &name : files) {
            const QByteArray text = readFile(dir.path() + "/logs/" + name);
            withTicks += text.contains("] tick ") ? 1 : 0;
            all += text;
        }
        EXPECT_GE(withTicks, 2);
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(all.contains("] tick " + QByteArray::number(i) + "\n")) << i;
        EXPECT_TRUE(all.contains("] last tick\n"));
        return;
    }
    qel::CommandLine cl;
    cl.setString("logFile", "tick");
    cl.setString("logDir", childDir() + "/logs");
    cl.setString("logRotate", "second");
    cl.setString("logConsole", "false");
    ASSERT_TRUE(qel::Logger::ini(cl));
    EXPECT_TRUE(qel::Logger::getLogger()->hasAppenderFile());
    for (int i = 0; i < 25; ++i) {
        qel::logInfo("tick $", i);
        QThread::msleep(100);
    }
    qel::logInfo("last tick");
    // Ends the logger before the child returns; the parent expects "last tick" to be in one of the
    // files.
    qel::Logger::quit();
}

} // namespace
