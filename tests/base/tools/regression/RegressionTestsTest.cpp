/*
 * Starts the regression runner as a child process on test files written into a temporary folder,
 * then checks its merged output and exit code. The cases cover comments, the exit keyword,
 * RegTestConfig lines, $(RELPATH), per-test log levels, unknown contexts, unbalanced quotes,
 * overlong lines, arguments and filters. The runner's contexts return fixed codes: reg.ok 0 and
 * reg.fail 3. reg.file returns 4 when --file names no existing file, and reg.level1 returns 5
 * unless the logger holds the mask of level 1.
 */
#include "kit/HangGuard.h"
#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace {

struct RunResult
{
    // Stays -1 when the process did not end normally, so a crash never reads as a pass or as a
    // particular failure code.
    int exitCode = -1;
    QString out;
};

class Regression : public kit::TempDirTest
{
protected:
    RunResult run(const QStringList &args)
    {
        QProcess process;
        // Merging stderr into stdout puts every message into the one text that the checks search.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QEL_REGRESSION_RUNNER, args);
        EXPECT_TRUE(process.waitForFinished(kit::kHangGuardMs));
        RunResult r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAll());
        return r;
    }
    RunResult runFile(const QByteArray &content)
    {
        // The content goes to tests.txt in the temporary folder, and that path is the only
        // argument.
        return run({writeFile("tests.txt", content)});
    }
};

} // namespace

TEST_F(Regression, CommentsExitConfigAndSummary)
{
    const RunResult r = runFile("# a comment line\n"
                          "\n"
                          "reg.ok --x 1 # a comment after the keys\n"
                          "RegTestConfig --logLevel 4\n"
                          "reg.ok\n"
                          "  exit is no end here\n"
                          "RegTestConfig --resetLogLineNumber true --logLevel 3\n"
                          "reg.nokeys\n"
                          "exit\n"
                          "reg.fail\n");
    // A '#' starts a comment even after keys. The exit line ends the file, so reg.fail never runs.
    // The indented exit line is instead looked up as a test and reported as not found.
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("RegressionTests::addTest, test <exit> not found")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("TEST [001] 'reg.ok', in ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("TEST [002] 'reg.nokeys', in ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("*** RegressionTests: All 2 tests are OK")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("reg.fail")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("RegressionTests::execRegressionTests, run 2 tests within ")) << r.out.toStdString();
}

TEST_F(Regression, FailuresRelpathAndOwnLogLevel)
{
    writeFile("data/present.txt", "x");
    const RunResult r = runFile("reg.file --file $(RELPATH)/data/present.txt\n"
                          "reg.file --file $(RELPATH)/data/absent.txt\n"
                          "reg.level1 --logLevel 1\n"
                          "reg.level1\n"
                          "reg.unknown --a b\n");
    // Any failed test makes the exit code 1. $(RELPATH) expands to the test file's folder, so only
    // the absent file fails, with Error:4. The unknown context is reported and not counted, which
    // leaves 4 tests with 2 failed.
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("RegressionTests::addTest, test <reg.unknown> not found"));
    EXPECT_TRUE(r.out.contains("TEST [001] 'reg.file', in ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("TEST [002] 'reg.file' Error:4 => ")) << r.out.toStdString();
    // Test 3 ran with the mask of level 1, which drops its own INFO result line.
    // The mask of level 1 is gone again for the next test.
    EXPECT_TRUE(r.out.contains("TEST [004] 'reg.level1' Error:5 => ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("~~~ RegressionTests: Total Tests:4, 2 are OK, 2 Failed")) << r.out.toStdString();
}

TEST_F(Regression, UnbalancedQuotesLeaveTheLineOut)
{
    const RunResult r = runFile("reg.ok\n"
                          "reg.ok --a \"unbalanced\n"
                          "reg.ok\n");
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // The line with an unbalanced quote yields an empty context name, which is reported as not
    // found and not counted, so only the two plain lines run.
    EXPECT_TRUE(r.out.contains("RegressionTests::addTest, test <> not found")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("*** RegressionTests: All 2 tests are OK")) << r.out.toStdString();
}

TEST_F(Regression, BadFilesAndArguments)
{
    // Starting the runner with no argument at all gives exit code 30.
    EXPECT_EQ(run({}).exitCode, 30);

    // An empty file: no tests, all OK.
    const RunResult empty = runFile("");
    EXPECT_EQ(empty.exitCode, 0) << empty.out.toStdString();
    EXPECT_TRUE(empty.out.contains("*** RegressionTests: All 0 tests are OK")) << empty.out.toStdString();

    // A line longer than the reader takes is skipped as a whole.
    const RunResult longLine = runFile("reg.fail --pad " + QByteArray(70000, 'p') + "\nreg.ok\n");
    // The 70000-byte line is dropped together with its reg.fail, so reg.ok is the only test left.
    EXPECT_EQ(longLine.exitCode, 0) << longLine.out.left(2000).toStdString();
    EXPECT_TRUE(longLine.out.contains("is longer than 65535 bytes, skipped")) << longLine.out.left(2000).toStdString();
    EXPECT_TRUE(longLine.out.contains("All 1 tests are OK"));

    // A folder is no test file and no filter.
    const RunResult unreadable = run({path()});
    EXPECT_EQ(unreadable.exitCode, 1) << unreadable.out.toStdString();

    const RunResult noMatch = run({"no.such.filter"});
    EXPECT_EQ(noMatch.exitCode, 1);
    EXPECT_TRUE(noMatch.out.contains("RegressionTests::execRegressionTests, no tests found with filter  <no.such.filter>"))
        << noMatch.out.toStdString();

    // A filter runs every matching context without keys.
    const RunResult filter = run({"REG.OK"});
    EXPECT_EQ(filter.exitCode, 0) << filter.out.toStdString();
    EXPECT_TRUE(filter.out.contains("All 1 tests are OK")) << filter.out.toStdString();
}
