// The console frame and runner as a user meets them: a program with known
// contexts (qel_context_runner) started with different command lines.

#include "kit/HangGuard.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// exitCode stays -1 if the program hung or did not exit normally; raw is kept whole for failure
// messages.
struct RunOutput
{
    int exitCode = -1;
    QStringList lines; // standard output, line heads removed
    QString raw;
};

// Removes the "[seq] [tag] [time] [thread] " and "<n> <time> <thread> " heads.
QString withoutHead(QString line)
{
    // Only a head at the start of a line is removed. The log head is a six-digit sequence, a
    // five-character tag of capitals or '#', a time and a six-digit thread, all in square
    // brackets; the print head uses angle brackets.
    static const QRegularExpression logHead(QStringLiteral("^\\[\\d{6}\\] \\[[A-Z#]{5}\\] \\[[^\\]]*\\] \\[\\d{6}\\] "));
    static const QRegularExpression printHead(QStringLiteral("^<\\d{6}> <[^>]*> <\\d{6}> "));
    line.remove(logHead);
    line.remove(printHead);
    return line;
}

// Each extraEnv entry is NAME=value, split at the first '='. Any later '=' stays in the value.
RunOutput runProgram(const QString &program, const QStringList &arguments, const QStringList &extraEnv = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : extraEnv)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(env);
    // Only standard output is read; standard error is kept apart so it cannot mix into the lines.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    RunOutput run;
    // A program that hangs is killed and gives an empty RunOutput with exit code -1, so the test
    // fails instead of hanging.
    if (!process.waitForFinished(kit::kHangGuardMs)) {
        process.kill();
        process.waitForFinished(kit::kHangGuardMs);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.raw = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &line : run.raw.split('\n'))
        run.lines << withoutHead(line);
    // Output ending in a newline leaves one empty piece after the split, and this drops it.
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    return run;
}

RunOutput runner(const QStringList &arguments, const QStringList &extraEnv = {})
{
    // QEL_CONTEXT_RUNNER is a build-time definition holding the runner program's path.
    return runProgram(QStringLiteral(QEL_CONTEXT_RUNNER), arguments, extraEnv);
}

// The lines after the logger's header (which ends with the "lib:Qel" line).
QStringList body(const RunOutput &run)
{
    // If no "lib:Qel" line appears, every line is dropped and the body is empty.
    QStringList lines = run.lines;
    while (!lines.isEmpty() && !lines.first().startsWith("lib:Qel"))
        lines.removeFirst();
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// --help is recognised in any letter case and in any position, even after a context name and its
// options.
TEST(ConsoleFrame, HelpInAnyCaseAndPlaceEndsWith20AndPrintsTheTextOnly)
{
    const QList<QStringList> rows = {
        {"--help"}, {"--HELP"}, {"--Help"}, {"ctx.zero", "--hElP"}, {"ctx.three", "--x", "1", "--HELP"}};
    for (const QStringList &arguments : rows) {
        const RunOutput run = runner(arguments);
        EXPECT_EQ(run.exitCode, 20) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.lines, QStringList({"runner help", "  second line"})) << run.raw.toStdString();
    }
}

// RUNNER_NULL_HELP makes the runner offer no help text, so the frame prints its built-in lines,
// ending in a line of 16 spaces.
TEST(ConsoleFrame, NullHelpGivesTheDefaultLines)
{
    const RunOutput run = runner({"--help"}, {"RUNNER_NULL_HELP=1"});
    EXPECT_EQ(run.exitCode, 20);
    const QStringList expected = {"",
                                  "testing based on Qelvane",
                                  "",
                                  "supported environments variables",
                                  " $QELTESTING",
                                  "",
                                  "if $QELTESTING exists program switches to testMode",
                                  "",
                                  "hidden command line arguments",
                                  " --logDir",
                                  " --logFile",
                                  " --logLevel",
                                  " --logTrailler",
                                  " --logRotate (minute | hour | day | month | year)",
                                  "",
                                  "main method 'XMem.simple'",
                                  QString(16, ' ')};
    EXPECT_EQ(run.lines, expected) << run.raw.toStdString();
}

// A passing run is framed by two rows of 54 stars. The time uses a thousands comma and three
// decimals, for example "0,000.123 sec".
TEST(ConsoleRunner, SuccessfulContextIsFramedWithStars)
{
    const RunOutput run = runner({"ctx.zero"});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = body(run);
    ASSERT_GE(lines.size(), 9) << run.raw.toStdString();
    EXPECT_EQ(lines[0], "executing test 'ctx.zero'");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], QString(82, '-'));
    EXPECT_EQ(lines[3], QString(82, '-'));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], QString(54, '*'));
    EXPECT_TRUE(QRegularExpression("^\\*\\*\\* 'ctx.zero', result:0, executed in \\d+,\\d{3}\\.\\d{3} sec$")
                    .match(lines[7])
                    .hasMatch())
        << lines[7].toStdString();
    EXPECT_EQ(lines[8], QString(54, '*'));
    EXPECT_FALSE(run.raw.contains("EXIT_QEL_ERROR"));
}

TEST(ConsoleRunner, FailingContextsGiveTildeFramesAndTheirResultAsExitCode)
{
    struct Row
    {
        const char *command;
        int code;
        const char *exitLine;
    };
    // The exit code is taken modulo 256, so the result -1 arrives as 255, while the result line
    // still shows -1.
    const Row rows[] = {
        {"ctx.three", 3, "EXIT_QEL_ERROR 3 - 'mathematical problem'"},
        {"ctx.odd", 77, "EXIT_QEL_ERROR 77 - 'unknown errorcode'"},
        // No callable: -1, which the process reports as 255.
        {"ctx.empty", 255, "EXIT_QEL_ERROR -1 - 'unknown errorcode'"},
    };
    for (const Row &row : rows) {
        const RunOutput run = runner({row.command});
        EXPECT_EQ(run.exitCode, row.code) << row.command;
        const QStringList lines = body(run);
        EXPECT_EQ(lines.count(QString(54, '~')), 2) << run.raw.toStdString();
        EXPECT_TRUE(lines.contains(row.exitLine)) << run.raw.toStdString();
        const int resultLine = lines.indexOf(QRegularExpression("^~~~ '.*', result:.*"));
        ASSERT_GE(resultLine, 0) << run.raw.toStdString();
        EXPECT_TRUE(lines[resultLine].startsWith(QString("~~~ '%1', result:%2, executed in ")
                                                     .arg(row.command)
                                                     .arg(row.code == 255 ? -1 : row.code)));
    }
}

TEST(ConsoleRunner, ArgumentContextSeesTheProcessArguments)
{
    // A value with a space reaches the context as one argument.
    const RunOutput run = runner({"ctx.args", "--file", "/tmp/My Files/a.txt"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.lines.contains("argv:ctx.args"));
    EXPECT_TRUE(run.lines.contains("argv:--file"));
    EXPECT_TRUE(run.lines.contains("argv:/tmp/My Files/a.txt"));
}

TEST(ConsoleRunner, LogLevelKeyFiltersTheRun)
{
    // "error" keeps ERROR lines but drops the TEST frame.
    const RunOutput run = runner({"ctx.three", "--logLevel", "error"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(run.raw.contains("executing test"));
    EXPECT_TRUE(run.raw.contains("EXIT_QEL_ERROR 3 - 'mathematical problem'"));
}

// A name that matches no context ends with exit code 1. It first lists the contexts whose keys
// match, ignoring case.
TEST(ConsoleRunner, UnknownCommandListsMatchingContextsAndEndsWith1)
{
    const RunOutput run = runner({"ABC"});
    EXPECT_EQ(run.exitCode, 1);
    // Matching ignores case; the capital key sorts first; " " marks a basic
    // context, "+" any other; the dots fill up to the longest listed key + 2.
    const QStringList expected = {"        +Abc .. capital",
                                  "         abc .. small",
                                  "",
                                  "    basic tests:2",
                                  "    extra tests:5",
                                  "    all   tests:7",
                                  "",
                                  "    Tests total:2 of 7 - filtered by:'ABC'",
                                  "",
                                  "test 'ABC' not found"};
    EXPECT_EQ(body(run), expected) << run.raw.toStdString();
}

// "all" lists every context with its mark and exit code 1, without a filter line. The key, a space
// and the dots fill 12 columns, for example "ctx.three" 9 + 1 + 2 and "Abc" 3 + 1 + 8. A context
// without a description gets no dots.
TEST(ConsoleRunner, AllListsEverythingWithMarksAndNoTotals)
{
    const RunOutput run = runner({"all"});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList expected = {"        +Abc ........ capital",
                                  "         abc ........ small",
                                  "        +ctx.args",
                                  "        +ctx.empty",
                                  "        +ctx.odd",
                                  "        +ctx.three .. returns 3",
                                  "         ctx.zero ... returns 0",
                                  "",
                                  "    basic tests:2",
                                  "    extra tests:5",
                                  "    all   tests:7",
                                  ""};
    EXPECT_EQ(body(run), expected) << run.raw.toStdString();
}

// With no command, only the two basic contexts are listed, without the mark column, and "Tests
// total" counts all 7.
TEST(ConsoleRunner, NoCommandListsBasicContextsWithoutMarks)
{
    const RunOutput run = runner({});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList expected = {"        abc ........ small",
                                  "        ctx.zero ... returns 0",
                                  "",
                                  "    basic tests:2",
                                  "    extra tests:5",
                                  "    all   tests:7",
                                  "",
                                  "    Tests total:7"};
    EXPECT_EQ(body(run), expected) << run.raw.toStdString();
}

// A key registered twice stops the program while the contexts are loading, with exit code 1,
// before main prints anything.
TEST(ContextRegistry, KeyRegisteredTwiceEndsTheProcessAtLoad)
{
    const RunOutput run = runProgram(QStringLiteral(QEL_CONTEXT_DUPLICATE), {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lines.contains("TestContextMap::addTestContext, key 'dup.key' already added"))
        << run.raw.toStdString();
    EXPECT_FALSE(run.raw.contains("main reached"));
}

} // namespace
