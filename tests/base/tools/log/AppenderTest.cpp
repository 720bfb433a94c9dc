/*
 * Tests for the console, file and memory log appenders. The fixture pins the time zone, the main
 * thread and the console time format. Its message() helper builds messages with a fixed timestamp,
 * so every line head can be compared as an exact string. Console output is captured by running the
 * appending code in a child process and reading that child's stdout. The file tests check folder
 * creation, the exact line layout, the size limit and failure when the folder cannot be used.
 */
#include "qel/AppenderConsole.h"
#include "qel/AppenderFile.h"
#include "qel/AppenderLimitMemory.h"
#include "qel/LogAttachment.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <kit/ChildProcess.h>
#include <kit/TempDir.h>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

namespace {

using namespace qel;

// 2024-01-02 07:08:09.042137 UTC; the tests run with TZ=UTC so local time is UTC.
constexpr std::uint64_t FIXED_MICROS = 1704179289ull * 1000000ull + 42137ull;

class AppenderTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The expected heads show local hours; with TZ forced to UTC and tzset() reloading it, the
        // fixed timestamp formats the same on every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        // Marks the test thread as the main one, which is why console heads in these tests show
        // [000000] for the thread.
        Logger::setThreadIDMain();
        // atomicTimeFormat is static and shared by all tests; ConsoleTimeForms changes it, so it
        // is reset before and after each test.
        AppenderConsole::atomicTimeFormat = 0;
    }
    void TearDown() override { AppenderConsole::atomicTimeFormat = 0; }

    static std::unique_ptr<LogMessageString> message(const QString &text, std::uint32_t level, std::uint32_t number,
        std::uint32_t space = 0)
    {
        std::unique_ptr<LogMessageString> msg(new LogMessageString(text));
        msg->setLogLevel(level);
        msg->setSequenceNumber(number);
        msg->setSpace(space);
        msg->setTime(QelTime(FIXED_MICROS));
        return msg;
    }

    // The body runs in a child process, so its stdout is captured without touching the runner's
    // own output; a nonzero exit code fails the calling test.
    static QByteArray consoleOutput(const std::function<void()> &body)
    {
        const kit::ChildResult result = kit::runInChild([&] {
            body();
            return 0;
        });
        EXPECT_EQ(result.exitCode, 0);
        return result.out;
    }
};

TEST_F(AppenderTest, ConsoleLineHeadIndentationAndText)
{
    auto msg = message("hello", LOG_LEVEL_DEBUG, 42, 3);
    // The sequence number is padded to six digits, and form 0 shows minutes:seconds,milliseconds.
    EXPECT_EQ(AppenderConsole::trailerFromLogMessage(msg.get()), "[000042] [DEBUG] [08:09,042] [000000] ");
    const QByteArray out = consoleOutput([&] {
        AppenderConsole console;
        console.append(msg.get());
        // An appender built with false prints no head, but the three spaces of indentation from
        // setSpace(3) are still written before the text.
        AppenderConsole bare(false);
        bare.append(msg.get());
    });
    EXPECT_EQ(out, "[000042] [DEBUG] [08:09,042] [000000]    hello\n"
                   "   hello\n");
}

TEST_F(AppenderTest, ConsoleTimeForms)
{
    auto msg = message("t", LOG_LEVEL_ERROR, 1234567);
    // Sequence 1234567 has seven digits and is printed whole, so six digits is a minimum width and
    // not a cut. Forms 1 and 3 add the hour, forms 2 and 3 show microseconds, and 7 leaves the
    // time brackets empty.
    const std::pair<std::uint32_t, QString> rows[] = {
        {0, "[1234567] [ERROR] [08:09,042] [000000] "},
        {1, "[1234567] [ERROR] [07:08:09,042] [000000] "},
        {2, "[1234567] [ERROR] [08:09,042137] [000000] "},
        {3, "[1234567] [ERROR] [07:08:09,042137] [000000] "},
        {7, "[1234567] [ERROR] [] [000000] "},
    };
    for (const auto &row : rows) {
        AppenderConsole::atomicTimeFormat = row.first;
        EXPECT_EQ(AppenderConsole::trailerFromLogMessage(msg.get()), row.second) << row.first;
    }
}

TEST_F(AppenderTest, WorkerThreadShowsItsIdMainThreadShowsZeros)
{
    std::unique_ptr<LogMessageString> fromWorker;
    // The thread id is taken when the message is built, so building it on the worker records the
    // worker's id.
    std::thread worker([&] { fromWorker.reset(new LogMessageString(QStringLiteral("w"))); });
    worker.join();
    auto fromMain = message("m", LOG_LEVEL_INFO, 1);
    EXPECT_FALSE(fromWorker->isMainThread());
    EXPECT_TRUE(fromMain->isMainThread());
    // Console heads show a non-main thread's id zero-padded to six digits.
    const QString workerId = QStringLiteral("%1").arg(fromWorker->getThreadID(), 6, 10, QLatin1Char('0'));
    EXPECT_TRUE(AppenderConsole::trailerFromLogMessage(fromWorker.get()).endsWith("[" + workerId + "] "));
    EXPECT_TRUE(AppenderConsole::trailerFromLogMessage(fromMain.get()).endsWith("[000000] "));
    // The file shows the real id on every thread.
    EXPECT_TRUE(AppenderFile::lineFromLogMessage(fromMain.get())
                    .contains(QStringLiteral("[%1] m").arg(fromMain->getThreadID())));
    // File lines print the id unpadded, so the check matches the plain number followed by the
    // text.
    EXPECT_TRUE(AppenderFile::lineFromLogMessage(fromWorker.get())
                    .contains(QStringLiteral("[%1] w").arg(fromWorker->getThreadID())));
}

TEST_F(AppenderTest, ConsoleAttachmentMarkerReleasesTheAttachment)
{
    auto full = message("with bytes", LOG_LEVEL_DEBUG, 1);
    full->attach(new LogAttachment(XMemFile(QByteArray("abc"))));
    auto empty = message("empty", LOG_LEVEL_DEBUG, 2);
    empty->attach(new LogAttachment());
    // Runs in a child so the markers can be read from stdout; the exit code reports whether either
    // message still holds its attachment after the appends.
    const kit::ChildResult result = kit::runInChild([&] {
        AppenderConsole console(false);
        console.append(full.get());
        console.append(empty.get());
        // The appender detached and released both attachments.
        return full->hasAttachment() || empty->hasAttachment() ? 1 : 0;
    });
    EXPECT_EQ(result.exitCode, 0);
    // The message with bytes gets the {mem:1} marker and the empty attachment gets {mem:0}, each
    // written before the text with no head.
    EXPECT_EQ(result.out, "{mem:1}with bytes\n{mem:0}empty\n");
}

TEST_F(AppenderTest, ConsoleAndFileWriteUtf8)
{
    const QString text = QStringLiteral("Grüße, привет, 日本");
    auto msg = message(text, LOG_LEVEL_WARNING, 5);
    const QByteArray out = consoleOutput([&] {
        AppenderConsole console(false);
        console.append(msg.get());
    });
    EXPECT_EQ(out, text.toUtf8() + "\n");

    // A limit of 0 is passed; the file then takes both the UTF-8 text and the head before it, so
    // only the end of the file is compared.
    std::unique_ptr<AppenderFile> file(AppenderFile::createAppenderFile(path(), "utf8.log", 0));
    ASSERT_TRUE(file);
    file->append(msg.get());
    file->close();
    QFile f(path("utf8.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith(text.toUtf8() + "\n"));
}

TEST_F(AppenderTest, FileLineExactly)
{
    // The new/sub folders do not exist yet; createAppenderFile makes them.
    std::unique_ptr<AppenderFile> file(AppenderFile::createAppenderFile(path("new/sub"), "a.log", 0));
    ASSERT_TRUE(file) << "missing folders are made";
    EXPECT_TRUE(file->isAppenderFile());
    EXPECT_FALSE(file->isAppenderConsole());
    auto msg = message("cannot open file", LOG_LEVEL_ERROR, 42, 4);
    file->append(msg.get());
    file->append(msg.get());
    file->close();
    QFile f(path("new/sub/a.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // File lines always use the hour-and-microsecond form whatever atomicTimeFormat is, show the
    // real thread id, and drop the four spaces of indentation.
    const QByteArray line = "[000042] [ERROR] [07:08:09,042137] [" + QByteArray::number(msg->getThreadID())
        + "] cannot open file\n";
    EXPECT_EQ(f.readAll(), line + line) << "no indentation in file lines";
}

TEST_F(AppenderTest, FileLimitCheckedBeforeWritingThenDropped)
{
    // Each line is 56 bytes: the second starts below 100 and is written whole.
    std::unique_ptr<AppenderFile> file(AppenderFile::createAppenderFile(path(), "limit.log", 100));
    ASSERT_TRUE(file);
    auto msg = message("0123456789012345", LOG_LEVEL_INFO, 1);
    // 2 × 56 = 112 bytes after two appends: the second append started at 56, below the limit of
    // 100, so it was written whole even though it passes 100.
    const int lineLength = (AppenderFile::lineFromLogMessage(msg.get()) + "\n").toUtf8().size();
    file->append(msg.get());
    file->append(msg.get());
    EXPECT_FALSE(file->isFull());
    EXPECT_EQ(QFileInfo(path("limit.log")).size(), 2 * lineLength);
    // Checks the premise of the next step: the file is already over the limit before the third
    // append.
    ASSERT_GT(2 * lineLength, 100);
    // The size check at 112 ≥ 100 sets the full flag and drops this message; later appends are
    // dropped too, so the size stays at 112.
    file->append(msg.get());
    EXPECT_TRUE(file->isFull()) << "the size reached the limit: the message is dropped";
    file->append(msg.get());
    EXPECT_EQ(QFileInfo(path("limit.log")).size(), 2 * lineLength);
}

TEST_F(AppenderTest, FileInUnusableFolderGivesNoAppender)
{
    writeFile("plain", "x");
    // A folder path that runs through a file cannot be made.
    const kit::ChildResult result = kit::runInChild([&] {
        AppenderFile *file = AppenderFile::createAppenderFile(path("plain/sub"), "x.log", 0);
        return file ? 1 : 0;
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("AppenderFile::createAppenderFile, dir '" + path("plain/sub").toUtf8()
                                    + "', file: 'x.log', maxLen:0 - PROBLEM creating directory"))
        << result.out.constData();

    // A folder that exists but cannot be written.
    ASSERT_TRUE(QDir().mkpath(path("locked")));
    // Only read and search rights for the owner, so no file can be created inside.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root skips permission checks, so this runs without root to make sure the create really
    // fails.
    const int code = kit::runWithoutRoot([&] {
        AppenderFile *file = AppenderFile::createAppenderFile(path("locked"), "x.log", 0);
        return file ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(AppenderTest, LimitMemoryKeepsHeadAndTail)
{
    // The checks below show 10 head messages kept and 100 messages kept in all.
    AppenderLimitMemory memory(10, 100, 10);
    EXPECT_EQ(memory.getName(), "limitMemory");
    for (std::uint32_t n = 1; n <= 150; ++n) {
        // Every 50th message is an error: 50, 100 and 150.
        auto msg = message(QStringLiteral("m%1").arg(n), n % 50 == 0 ? LOG_LEVEL_ERROR : LOG_LEVEL_DEBUG, n);
        memory.append(msg.get());
    }
    const auto &kept = memory.getLogMessages();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept[0]->getSequenceNumber(), 1u);
    EXPECT_EQ(kept[9]->getSequenceNumber(), 10u);
    // Once the store holds 100, the oldest messages after the first 10 are dropped, so 140 later
    // messages leave 90 in the tail: 61 to 150.
    EXPECT_EQ(kept[10]->getSequenceNumber(), 61u);
    EXPECT_EQ(kept[99]->getSequenceNumber(), 150u);

    QStringList lines;
    memory.getLogMessagesAsStrings(lines);
    // 100 message lines plus one ".." line marking the gap between the head and the tail.
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0], "[000001] [DEBUG] [08:09,042] [000000] m1");
    EXPECT_EQ(lines[9], "[000010] [DEBUG] [08:09,042] [000000] m10");
    EXPECT_EQ(lines[10], "..");
    EXPECT_EQ(lines[11], "[000061] [DEBUG] [08:09,042] [000000] m61");
    EXPECT_EQ(lines.count(".."), 1);

    QStringList errors;
    memory.getLogErrorMessagesAsStrings(errors);
    // Message 50 was dropped from the main list but is still kept here, so errors are stored apart
    // from the head-and-tail list.
    EXPECT_EQ(errors, QStringList({"[000050] [ERROR] [08:09,042] [000000] m50",
                          "[000100] [ERROR] [08:09,042] [000000] m100", "[000150] [ERROR] [08:09,042] [000000] m150"}));
}

TEST_F(AppenderTest, LimitMemoryErrorListKeepsFatalAndErrorOnly)
{
    AppenderLimitMemory memory;
    const std::uint32_t levels[] = {LOG_LEVEL_FATAL, LOG_LEVEL_ERROR, LOG_LEVEL_WARNING, LOG_LEVEL_INFO,
        LOG_LEVEL_DEBUG, LOG_LEVEL_TEST, LOG_LEVEL_STATE};
    std::uint32_t n = 0;
    for (std::uint32_t level : levels) {
        auto msg = message("x", level, ++n, 2);
        msg->attach(new LogAttachment(XMemFile(QByteArray("abc"))));
        memory.append(msg.get());
        // The attachment moves from the appended message to the copy in the main list.
        EXPECT_FALSE(msg->hasAttachment()) << "the kept copy takes the attachment";
    }
    ASSERT_EQ(memory.getLogErrorMessages().size(), 2u);
    EXPECT_TRUE(memory.getLogErrorMessages()[0]->isFatal());
    EXPECT_TRUE(memory.getLogErrorMessages()[1]->isError());
    EXPECT_TRUE(memory.getLogMessages()[0]->hasAttachment());
    // The copy in the error list has no attachment; only the main-list copy holds it.
    EXPECT_FALSE(memory.getLogErrorMessages()[0]->hasAttachment());
    QStringList errors;
    memory.getLogErrorMessagesAsStrings(errors);
    // setSpace(2) gives two spaces before the text.
    EXPECT_EQ(errors[0], "[000001] [FATAL] [08:09,042] [000000]   x") << "indentation kept, no gap markers";
}

TEST_F(AppenderTest, ShortHeadForDirectWrites)
{
    const QString head = AppenderConsole::trailerSimple();
    // The short head uses angle brackets: a six-digit field, the time with hours and milliseconds,
    // and a thread id of at least six digits.
    EXPECT_TRUE(QRegularExpression("^<\\d{6}> <\\d\\d:\\d\\d:\\d\\d,\\d{3}> <\\d{6,}> $").match(head).hasMatch())
        << qPrintable(head);
    const QByteArray out = consoleOutput([] {
        Logger::printToCout("plain");
        // A null C string is not dereferenced; the checks below expect the text "ppCout(nullptr)"
        // on that line.
        Logger::printToCout(static_cast<const char *>(nullptr));
        Logger::printToCout(QStringLiteral("text"));
    });
    const QList<QByteArray> lines = out.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("> plain"));
    EXPECT_TRUE(lines[1].endsWith("> ppCout(nullptr)"));
    EXPECT_TRUE(lines[2].endsWith("> text"));
}

} // namespace
