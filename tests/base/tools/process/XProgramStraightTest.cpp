/*
 * Tests qel::XProgramStraight. It takes a qel::CommandLine (program, command and named options),
 * an environment held as a qel::XRecord and an optional work folder. It either starts them as a
 * new XProcess child or replaces the running process with the program. Its static helpers resolve
 * a bare name through PATH, check whether a program can be started, and build the argument list.
 * The fixture saves PATH in SetUp and restores it in TearDown, because several tests rewrite it.
 * The children report their folder, arguments and QELT_* variables through echo.txt.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/TestApplication.h"

#include "qel/Environment.h"
#include "qel/XProcess.h"
#include "qel/XProgramStraight.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class XProgramStraightTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // PATH is saved after the base SetUp so TearDown can restore it even when a test changes
        // it.
        m_path = qel::getEnv("PATH");
    }
    void TearDown() override { qel::setEnv("PATH", m_path); }

    QString makeExecutable(const QString &relative, bool executable = true)
    {
        // The file is a tiny script. Only the owner execute bit decides whether it counts as
        // executable.
        const QString file = writeFile(relative, "#!/bin/true\n");
        QFile::setPermissions(file, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }

    QStringList readEcho() const
    {
        // An empty list means the child never wrote its report.
        QFile file(path("echo.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A starter of the echo child that reports to echo.txt.
    qel::XProgramStraight echoStarter() const
    {
        qel::CommandLine cmd;
        cmd.setProgram(QStringLiteral(QEL_PROCESS_ECHO));
        cmd.setCommand("run");
        // The file value contains blanks, and the empty flag value is expected to give a bare
        // "--flag" (see the arguments test).
        cmd.setString("file", "/home/u/My Files/a.txt");
        cmd.setString("flag", QString());
        qel::XRecord env;
        env.setString("QELT_OUT", path("echo.txt"));
        // Blanks, ';', quotes and $(...) in the value check that the environment reaches the child
        // without any shell rewriting it.
        env.setString("QELT_VALUE", "a b;c=\"d\" $(HOME)");
        qel::XProgramStraight starter;
        starter.setCmd(cmd);
        starter.setRecEnv(env);
        return starter;
    }

    // Waits for the child to end and its process object to delete itself.
    static bool waitForEnd(qel::XProcess *process)
    {
        // The QPointer turns null once the process object deletes itself. waitFor returns false if
        // that has not happened within the hang guard time.
        QPointer<qel::XProcess> watched(process);
        return kit::waitFor([&] { return watched.isNull(); }, kit::kHangGuardMs);
    }

    QString m_path;
};

TEST_F(XProgramStraightTest, PathLookupTakesTheFirstExecutableFileInPathOrder)
{
    makeExecutable("a/tool", false);          // not executable
    makeExecutable("a/tool.sh");              // name plus extension
    QDir().mkpath(path("a/tool.d"));
    QDir().mkpath(path("b/tool"));            // a folder, not a program
    const QString wanted = makeExecutable("c/tool");
    makeExecutable("d/tool");
    // The empty PATH entries from the leading, doubled and trailing colons are skipped. In a, the
    // tool is not executable and tool.sh has another name, and b/tool is a folder, so c/tool is
    // the first hit and d is never reached.
    qel::setEnv("PATH", ":" + path("a") + "::" + path("b") + ":" + path("c") + ":" + path("d") + ":");
    EXPECT_EQ(qel::XProgramStraight::resolveProgram("tool"), wanted);
    // A name that is not found comes back unchanged rather than empty.
    EXPECT_EQ(qel::XProgramStraight::resolveProgram("absent"), "absent");
    // Names with a folder part are never looked up.
    EXPECT_EQ(qel::XProgramStraight::resolveProgram("./tool"), "./tool");
    EXPECT_EQ(qel::XProgramStraight::resolveProgram("sub/tool"), "sub/tool");
}

// Asked before the GUI is taken down for a program that replaces us: what the
// exec call would refuse is refused here, with the reason it would give.
TEST_F(XProgramStraightTest, CheckStartableRefusesWhatTheExecCallWould)
{
    makeExecutable("a/tool", false);
    const QString tool = makeExecutable("c/tool");
    const QString plain = makeExecutable("plain", false);
    QDir().mkpath(path("folder"));
    qel::setEnv("PATH", path("a") + ":" + path("folder") + ":" + path("c"));
    struct Row
    {
        const char *name;
        QString program;
        bool startable;
        QString expected; // the full path, or the reason
    };
    // The expected reasons are the standard system error texts. /dev/null exists but is not
    // executable. "plain" lies outside the PATH folders, so as a bare name it is not found.
    const Row rows[] = {
        {"missing", path("absent/prog"), false, "No such file or directory"},
        {"folder", path("folder"), false, "Is a directory"},
        {"not executable", plain, false, "Permission denied"},
        {"device", "/dev/null", false, "Permission denied"},
        {"bare name on PATH", "tool", true, tool},
        {"bare name not on PATH", "plain", false, "No such file or directory"},
        {"empty", "", false, "No such file or directory"},
        {"good", tool, true, tool},
    };
    for (const Row &row : rows) {
        QString found;
        // The reason starts out as "stale", so the test can see it overwritten on failure and
        // cleared on success.
        QString reason = "stale";
        EXPECT_EQ(qel::XProgramStraight::checkStartable(row.program, found, reason), row.startable) << row.name;
        EXPECT_EQ(row.startable ? found : reason, row.expected) << row.name;
        if (row.startable) {
            EXPECT_TRUE(reason.isEmpty()) << row.name;
        }
    }
}

TEST_F(XProgramStraightTest, ArgumentsAreAListValuesWithBlanksStayWhole)
{
    // The command comes first, then each option as "--name" followed by its value as a separate
    // item. A value with blanks stays one item, and an empty value adds only the name.
    EXPECT_EQ(qel::XProgramStraight::buildArguments(echoStarter().getCmd()),
              QStringList({"run", "--file", "/home/u/My Files/a.txt", "--flag"}));
}

TEST_F(XProgramStraightTest, ChildRunsInTheWorkFolderWithItsArgumentsAndEnvironment)
{
    QDir().mkpath(path("work dir"));
    const QString ours = QDir::currentPath();
    qel::XProgramStraight starter = echoStarter();
    starter.setWorkPath(path("work dir"));
    EXPECT_TRUE(starter.hasValidWorkPath());
    qel::XProcess *process = starter.startProgram();
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(waitForEnd(process));
    // The parent's current folder is unchanged, while the child reports the work folder's
    // canonical path, blank included.
    EXPECT_EQ(QDir::currentPath(), ours);
    const QStringList lines = readEcho();
    EXPECT_EQ(lines.filter(QRegularExpression("^arg=")),
              QStringList({"arg=run", "arg=--file", "arg=/home/u/My Files/a.txt", "arg=--flag"}));
    EXPECT_TRUE(lines.contains("cwd=" + QDir(path("work dir")).canonicalPath())) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("env=QELT_VALUE=a b;c=\"d\" $(HOME)")) << lines.join('\n').toStdString();
}

TEST_F(XProgramStraightTest, MissingWorkFolderIsReportedAndTheChildRunsHere)
{
    kit::LogCapture capture;
    qel::XProgramStraight starter = echoStarter();
    starter.setWorkPath(path("absent"));
    // A folder that does not exist is not valid. The child still starts, but in our own current
    // folder, and a log line names the folder.
    EXPECT_FALSE(starter.hasValidWorkPath());
    qel::XProcess *process = starter.startProgram();
    EXPECT_TRUE(waitForEnd(process));
    EXPECT_TRUE(readEcho().contains("cwd=" + QDir::current().canonicalPath()));
    ASSERT_TRUE(capture.sync());
    EXPECT_TRUE(capture.contains("cannot set directory to '" + path("absent") + "'"));
}

TEST_F(XProgramStraightTest, EmptyWorkFolderIsNotValid)
{
    qel::XProgramStraight starter;
    // A default starter has an empty work path, which does not count as valid. An existing folder
    // does.
    EXPECT_FALSE(starter.hasValidWorkPath());
    starter.setWorkPath(path());
    EXPECT_TRUE(starter.hasValidWorkPath());
}

TEST_F(XProgramStraightTest, MissingProgramIsReportedAndLeftToTheCaller)
{
    kit::LogCapture capture;
    qel::setEnv("PATH", path());
    qel::CommandLine cmd;
    cmd.setProgram("qel-no-such-program");
    qel::XProgramStraight starter;
    starter.setCmd(cmd);
    // Even for a program that cannot be found, startProgram returns a process object that is not
    // running. The caller must delete it, as the last line here does.
    qel::XProcess *process = starter.startProgram();
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->isNotRunning());
    ASSERT_TRUE(capture.sync());
    // The process id in the error line varies, so it is matched with a pattern.
    const QRegularExpression errorLine(
        R"(^XProgramStraight::startProgram, da proc err:\[\d+\], NOT RUNNING err:FailedToStart$)");
    EXPECT_EQ(capture.texts().filter(errorLine).size(), 1) << capture.texts().join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(capture.contains("XProgramStraight::startProgram, processID cannot start_global:"));
    delete process;
}

TEST_F(XProgramStraightTest, RestartReplacesTheProcessWithTheProgram)
{
    qel::XProgramStraight starter = echoStarter();
    qel::XRecord env = starter.getRecEnv();
    env.setString("QELT_EXIT", "42");
    starter.setRecEnv(env);
    // runInChild runs the lambda in a separate child. When the replacement works, that child
    // becomes the echo program and exits with the QELT_EXIT value 42.
    const kit::ChildResult child = kit::runInChild([&] {
        starter.reStartProgram();
        return 99; // reached only when the replacement failed
    });
    EXPECT_EQ(child.exitCode, 42);
    const QStringList lines = readEcho();
    EXPECT_EQ(lines.filter(QRegularExpression("^arg=")),
              QStringList({"arg=run", "arg=--file", "arg=/home/u/My Files/a.txt", "arg=--flag"}));
    EXPECT_TRUE(lines.contains("env=QELT_EXIT=42")) << lines.join('\n').toStdString();
}

TEST_F(XProgramStraightTest, CopiesKeepAllThreeFields)
{
    // The copy constructor is checked to carry the command, the environment record and the work
    // path.
    qel::XProgramStraight starter = echoStarter();
    starter.setWorkPath("/tmp");
    const qel::XProgramStraight copy(starter);
    EXPECT_EQ(copy.getCmd().getCommand(), "run");
    EXPECT_EQ(copy.getRecEnv().getString("QELT_OUT"), path("echo.txt"));
    EXPECT_EQ(copy.getWorkPath(), "/tmp");
}

} // namespace
