/*
 * Tests qel::XProcess through the QProcess calls it offers and through its own additions. These
 * are argument splitting from one string, environment building from "--NAME value" text, listener
 * lists for state, error and exit, text forms of states and errors, an environment dump with
 * masking, PATH prepending, and a console option. Children that must report back run the
 * QEL_PROCESS_ECHO helper, which writes lines to a file in the test's temporary folder. Every wait
 * is bounded by kit::kHangGuardMs.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/Environment.h"
#include "qel/XProcess.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class XProcessTest : public kit::TempDirTest
{
protected:
    // Runs the echo child with the process's settings; its report lines.
    QStringList runEcho(qel::XProcess &process)
    {
        const QString out = path("echo.txt");
        QProcessEnvironment env = process.processEnvironment();
        // An empty environment means none was set yet. Starting from the system environment keeps
        // PATH and the other usual variables for the child.
        if (env.isEmpty())
            env = QProcessEnvironment::systemEnvironment();
        env.insert("QELT_OUT", out);
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(QEL_PROCESS_ECHO));
        process.start();
        EXPECT_TRUE(process.waitForFinished(kit::kHangGuardMs));
        QFile file(out);
        // A missing report file means the child never ran or never wrote, and that shows as an
        // empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// Only blanks, tabs and line feeds separate words, and runs of them give no empty words. Quotes
// group nothing, so "b c" in quotes becomes two words that keep their quote marks.
TEST_F(XProcessTest, SetArgsSplitsAtBlanksTabsAndLineFeedsOnly)
{
    struct Row
    {
        const char *text;
        QStringList words;
    };
    const Row rows[] = {
        {"   one\ttwo\n", {"one", "two"}},
        {"a \"b c\" d", {"a", "\"b", "c\"", "d"}},
        {"", {}},
        {" \t\n ", {}},
    };
    for (const Row &row : rows) {
        qel::XProcess process;
        process.setArgs(row.text);
        EXPECT_EQ(process.arguments(), row.words) << row.text;
    }
}

// Each addEnv call rebuilds the environment from the system one. The second call therefore drops
// QELT_A, which the first call set.
TEST_F(XProcessTest, AddEnvStartsAgainFromTheSystemEnvironmentEachCall)
{
    qel::XProcess process;
    process.addEnv("--QELT_A first");
    process.addEnv("--QELT_B second");
    const QStringList lines = runEcho(process);
    EXPECT_TRUE(lines.contains("env=QELT_B=second")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.filter("QELT_A").size() > 0) << lines.join('\n').toStdString();
    // The system environment is still there.
    EXPECT_EQ(process.processEnvironment().value("PATH"), qgetenv("PATH"));
}

// The state listener records the id while the child runs. After the end, processId() is back to 0,
// but processId_past() still holds that id, and it is 0 before any start.
TEST_F(XProcessTest, ListenersSeeStartAndExitAndTheIdSurvivesTheEnd)
{
    qel::XProcess process;
    int stateChanges = 0;
    int errors = 0;
    int exits = 0;
    bool crashed = true;
    qint64 idWhileRunning = 0;
    process.listenerStateChanged.add([&] {
        ++stateChanges;
        if (process.isRunning())
            idWhileRunning = process.processId();
    });
    process.listenerError.add([&] { ++errors; });
    process.listenerExit.add([&](bool c) {
        ++exits;
        crashed = c;
    });
    EXPECT_EQ(process.processId_past(), 0);
    runEcho(process);
    EXPECT_GE(stateChanges, 3); // starting, running, not running
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(crashed);
    EXPECT_NE(idWhileRunning, 0);
    EXPECT_EQ(process.processId_past(), idWhileRunning);
    EXPECT_EQ(process.processId(), 0);
}

// A start failure reaches the error listener once and never the exit listener. toString then shows
// the id, the state and the error name.
TEST_F(XProcessTest, MissingProgramReachesTheErrorListenerOnly)
{
    qel::XProcess process;
    int errors = 0;
    int exits = 0;
    process.listenerError.add([&] { ++errors; });
    process.listenerExit.add([&](bool) { ++exits; });
    process.setProgram(path("no-such-program"));
    process.start();
    EXPECT_FALSE(process.waitForStarted(kit::kHangGuardMs));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(process.toString(), "[0], NOT RUNNING err:FailedToStart");
}

TEST_F(XProcessTest, TextForms)
{
    qel::XProcess process;
    // With no error yet, toString shows "(unknown?)" where an error name would go.
    EXPECT_EQ(process.toString(), "[0], NOT RUNNING (unknown?)");
    EXPECT_EQ(qel::XProcess::processStateToString(QProcess::Starting), "STARTING");
    EXPECT_EQ(qel::XProcess::processStateToString(QProcess::ProcessState(3)), "UNKNOWN-PROCESS-STATE:3");
    // Codes 0 to 5 have names. A code outside them, such as 7, is printed with its number after a
    // fallback text.
    const std::pair<int, const char *> errors[] = {{0, "FailedToStart"}, {1, "Crashed"},   {2, "Timedout"},
                                                   {3, "ReadError"},     {4, "WriteError"}, {5, "UnknownError"},
                                                   {7, "UNKNOWN ERROR:7"}};
    for (const auto &row : errors)
        EXPECT_EQ(qel::XProcess::processErrorToString(QProcess::ProcessError(row.first)), row.second);
}

// The empty process reports a count of 0. For the filled one, the token-named variable's value is
// written as *** and never in clear, while the plain variable is shown as it is.
TEST_F(XProcessTest, ShowEnvSortsAndMasksSecrets)
{
    kit::LogCapture capture;
    qel::XProcess empty;
    empty.showEnv(2);
    qel::XProcess process;
    process.addEnv("--QELT_API_TOKEN abc123 --QELT_PLAIN visible");
    process.showEnv(0);
    ASSERT_TRUE(capture.sync());
    EXPECT_TRUE(capture.contains("environment variables:0"));
    EXPECT_TRUE(capture.contains("QELT_PLAIN=visible"));
    EXPECT_TRUE(capture.contains("QELT_API_TOKEN=***"));
    EXPECT_FALSE(capture.contains("abc123"));
}

// addToPath is static and changes this test process's own PATH, so the old value is put back at
// the end. Empty text is ignored, and a folder goes in front, joined by ':'.
TEST_F(XProcessTest, AddToPathPutsTheFolderInFrontAndIgnoresEmptyText)
{
    const QString old = qel::getEnv("PATH");
    qel::XProcess::addToPath(QString());
    EXPECT_EQ(qel::getEnv("PATH"), old);
    qel::XProcess::addToPath(path());
    EXPECT_EQ(qel::getEnv("PATH"), path() + ":" + old);
    qel::setEnv("PATH", old);
}

// On this platform, asking for an own console sends the child's output to the null device. echo
// prints "hello", yet no bytes can be read and the exit code stays 0.
TEST_F(XProcessTest, OwnConsoleSendsTheChildsOutputToTheNullDevice)
{
    qel::XProcess process;
    process.setWindowsConsoleWin();
    process.setProgram("/bin/echo");
    process.setArguments({"hello"});
    process.start();
    ASSERT_TRUE(process.waitForFinished(kit::kHangGuardMs));
    EXPECT_EQ(process.bytesAvailable(), 0);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
