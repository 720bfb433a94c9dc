/*
 * Runs the probe program as a child process with a controlled environment and checks its exit
 * code, its stdout and the configuration XML it leaves under the fixture's temporary data folder.
 * Several tests edit that XML between two runs to see what the next start reads back and saves
 * again. `run` builds each environment from the system one, strips the variables that switch probe
 * modes, and then applies the test's own entries on top. Two tests at the end call the library
 * directly in this process, without a child.
 */
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/XErrorMap.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/XLibVistra.h"
#include "qel/vistra/XRuntime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// Result of one probe run. `code` stays -1 when the probe hangs and is killed or when it crashes,
// so a real exit code is never confused with those cases; `out` stays empty after a hang.
struct ProbeRun
{
    int code = -1;
    QString out;
};

// Runs the probe program with a fresh data folder below the fixture's.
class Runtime : public kit::TempDirTest
{
protected:
    // Each `env` entry "NAME=value" sets a variable and "NAME=" removes it. Both are applied after
    // the defaults, so {"QT_QPA_PLATFORM="} undoes the offscreen platform set below. `section('=',
    // 1)` keeps everything after the first '=', so "A=b=c" sets A to "b=c".
    ProbeRun run(const QStringList &arguments, const QStringList &env = QStringList())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Clears mode switches inherited from the caller's shell, so each run starts only from
        // what the test passes.
        for (const char *name : {"QELTESTING", "CONSOLEONLY", "qelShowState", "QEL_NEW_CONFIG", "QT_SCALE_FACTOR"})
            environment.remove(name);
        // Sends the probe's data folder into the fixture's temporary folder; `configPath` depends
        // on this layout.
        environment.insert("XDG_DATA_HOME", path("data"));
        // Lets the probe's GUI start without a real display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString &pair : env) {
            if (pair.endsWith('='))
                environment.remove(pair.chopped(1));
            else
                environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        // The probe's path comes from the build's QEL_RUNTIME_PROBE definition.
        process.start(QStringLiteral(QEL_RUNTIME_PROBE), arguments);
        ProbeRun result;
        // On a hang the child is killed and waited for again, so it does not outlive the QProcess;
        // the result keeps code -1 and empty output.
        if (!process.waitForFinished(kit::kHangGuardMs)) {
            process.kill();
            process.waitForFinished(kit::kHangGuardMs);
            return result;
        }
        // Only stdout is read; the probe reports its boxes and lines there.
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // A crash maps to -1 instead of whatever exit code Qt reports for it.
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }

    // Location under XDG_DATA_HOME where the probe stores its configuration.
    QString configPath() const { return path("data/qelvane/qel_runtime_probe/qel_runtime_probe-config.xml"); }

    // Returns empty when the file is missing, which tests read as "nothing was written".
    QByteArray config() const
    {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Truncate replaces the whole file. ASSERT_TRUE failing here returns only from this helper,
    // but it marks the test failed.
    void setConfig(const QByteArray &bytes) const
    {
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// Each line of the context's output stands alone; "LINE-DEBUG" must not match a header.
bool hasLine(const QString &out, const QString &text)
{
    // The text is escaped so '.' or '-' match literally, and it must be bounded by whitespace or
    // the ends. " LINE-DEBUG\n" matches; "XLINE-DEBUG" does not.
    return out.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(text) + "(\\s|$)"));
}

} // namespace

// The help switch is recognised in any letter case and after other arguments. It ends with code 20
// before any context runs, yet the configuration is still read or created.
TEST_F(Runtime, HelpInAnyCaseAndPlace)
{
    for (const QStringList &arguments : {QStringList{"--HELP"}, QStringList{"probe.seven", "--x", "1", "--hElP"}}) {
        const ProbeRun r = run(arguments);
        EXPECT_EQ(r.code, 20) << qPrintable(r.out);
        // Under the offscreen platform the help appears as a message box, which the probe reports
        // as BOX:title|text.
        EXPECT_TRUE(r.out.contains("BOX:Help Parameter|\nXRuntime - based on Qelvane")) << qPrintable(r.out);
        EXPECT_FALSE(r.out.contains("RAN")) << "no context runs";
        EXPECT_FALSE(config().isEmpty()) << "the configuration was read or created";
    }
    // With CONSOLEONLY the help is printed to stdout instead. The exact tail, including the line
    // of 16 spaces and the default main method, is compared.
    const ProbeRun console = run({"--help"}, {"CONSOLEONLY=1"});
    EXPECT_EQ(console.code, 20);
    const QString expected = "\nXRuntime - based on Qelvane\n\nsupported environments variables\n $CONSOLEONLY\n"
                             " $QELTESTING\n $NOCONSOLE ( windows only )\n\nif $QELTESTING exists program switches to "
                             "testMode\nif $NOCONSOLE exists windows (black) Console will be hidden\n\nhidden command "
                             "line arguments\n --logDir\n --logFile\n --logLevel\n --logRotate\n"
        + QString(16, ' ') + "\nmain method: probe.ok\n";
    EXPECT_TRUE(console.out.endsWith(expected)) << qPrintable(console.out);
}

// Without QELTESTING the first argument does not pick a context and the default main method runs.
// With it, an unknown name ends with code 1.
TEST_F(Runtime, CommandChoosesTheContextOnlyWhenTesting)
{
    // An unknown command lists the contexts whose names contain it.
    const ProbeRun unknown = run({"probe"}, {"QELTESTING=X"});
    // The listing goes to stdout, with no box.
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.out.contains("probe.seven")) << "the contexts are listed: " << qPrintable(unknown.out);
    EXPECT_FALSE(unknown.out.contains("BOX:"));

    const ProbeRun typed = run({"probe.seven"});
    EXPECT_EQ(typed.code, 0) << qPrintable(typed.out);
    EXPECT_TRUE(typed.out.contains("RAN ok")) << "the main method runs instead";

    // With no arguments, PROBE_MAIN names the main method. An unknown name yields a "Test not
    // found" box and code 1.
    const ProbeRun noMain = run({}, {"PROBE_MAIN=nosuch"});
    EXPECT_EQ(noMain.code, 1);
    EXPECT_TRUE(noMain.out.contains("BOX:Test not found|Test Method 'nosuch' not found")) << qPrintable(noMain.out);
}

TEST_F(Runtime, ErrorResultKeepsTheFileAndShowsTheReport)
{
    // A successful first run writes the file, which serves as the baseline for the byte comparison
    // below.
    run({"probe.ok"}, {"QELTESTING=X"});
    const QByteArray before = config();
    ASSERT_FALSE(before.isEmpty());

    const ProbeRun seven = run({"probe.seven"}, {"QELTESTING=X"});
    EXPECT_EQ(seven.code, 7);
    // Code 7 comes from the `seven` context and is echoed both in the exit line and in the report
    // heading the probe prints.
    EXPECT_TRUE(seven.out.contains("EXIT_QEL_ERROR 7 - ")) << qPrintable(seven.out);
    EXPECT_TRUE(seven.out.contains("REPORT:Log Error Messages - Error Code:7 - ")) << qPrintable(seven.out);
    EXPECT_EQ(config(), before) << "nothing is saved after a non-zero result";

    // qelShowState=2 suppresses the report dialog but still prints the timing line.
    const ProbeRun quiet = run({"probe.seven"}, {"QELTESTING=X", "qelShowState=2"});
    EXPECT_EQ(quiet.code, 7);
    EXPECT_FALSE(quiet.out.contains("REPORT:"));
    EXPECT_TRUE(quiet.out.contains("*** 'probe.seven' executed in ")) << qPrintable(quiet.out);
}

TEST_F(Runtime, SuccessSavesTheSwitchesAndTheTree)
{
    // The --QELSTYLE switch is stored as an attribute next to the other switches, and the
    // context's "mark" lands on the Application node.
    const ProbeRun r = run({"probe.ok", "--QELSTYLE", "standard"}, {"QELTESTING=X", "qelShowState=2"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("RAN ok, scale 1.000000"));
    const QByteArray saved = config();
    EXPECT_TRUE(saved.contains("Basic Configuration of Qelvane / qel_runtime_probe")) << saved.constData();
    EXPECT_TRUE(saved.contains("QELDEBUG_DRAW_LAYOUT=\"false\" QELDEBUG_EVENT=\"false\" QELSTYLE=\"standard\""))
        << saved.constData();
    EXPECT_TRUE(saved.contains("<Application mark=\"saved\" />")) << saved.constData();

    // The stored font scale sets the scale factor before the application object exists.
    QByteArray scaled = saved;
    // The baseline must hold fontScale="100"; the edit to 125 is expected to show up as a scale
    // factor of 1.25 on the next start.
    scaled.replace("fontScale=\"100\"", "fontScale=\"125\"");
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(scaled);
    file.close();
    EXPECT_TRUE(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).out.contains("RAN ok, scale 1.250000"));
}

TEST_F(Runtime, BeforeTestHookEndsTheRun)
{
    // The before-test hook's return value, 5 here, becomes the exit code, and the context never
    // runs.
    const ProbeRun r = run({"probe.ok"}, {"QELTESTING=X", "PROBE_CALLBACK=5"});
    EXPECT_EQ(r.code, 5);
    EXPECT_TRUE(r.out.contains("KernelGUIConfig::callBackBeforeTest, problems"));
    EXPECT_FALSE(r.out.contains("RAN"));
}

TEST_F(Runtime, NoDisplay)
{
    // Empty values remove these variables. Without a platform and a display, the probe prints
    // exactly one line and exits with 1.
    const ProbeRun r = run({"probe.ok"}, {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "no display: set DISPLAY or QT_QPA_PLATFORM\n");
}

// The program's "Logger" node decides the level mask and the appenders; the
// context logs one line per level from FATAL to DEBUG.
TEST_F(Runtime, LoggerSetUpFromTheLoggerNode)
{
    // A successful first run provides a configuration with a Logger node. The non-greedy pattern
    // spans up to the first </Logger> and its newline, so replacing it with "" removes the node
    // entirely.
    ASSERT_EQ(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).code, 0);
    const QByteArray base = config();
    const QRegularExpression loggerNode("<Logger[^>]*>[\\s\\S]*?</Logger>\\s*\\n");
    ASSERT_TRUE(QString::fromUtf8(base).contains(loggerNode)) << base.constData();

    const QString logDir = path("logs");
    // One configuration case: the `shown` texts must appear in the output and the `hidden` texts
    // must not.
    struct Row
    {
        const char *name;
        QString logger; // replaces the node; empty: no node
        QStringList shown;
        QStringList hidden;
    };
    const QStringList all = {"LINE-FATAL", "LINE-ERROR", "LINE-WARN", "LINE-INFO", "LINE-DEBUG"};
    // Per the table, mask 6 keeps only LINE-FATAL and LINE-ERROR, while 8190 keeps all five
    // levels. A folder under /proc cannot be created, so the file appender reports a problem and
    // the run goes on.
    const Row rows[] = {
        {"default", "<Logger BitMask=\"8190\"><AppenderTerminal enabled=\"true\" /></Logger>\n", all, {}},
        {"mask 6", "<Logger BitMask=\"6\"><AppenderTerminal enabled=\"true\" /></Logger>\n",
            {"LINE-FATAL", "LINE-ERROR"}, {"LINE-WARN", "LINE-INFO", "LINE-DEBUG"}},
        {"terminal disabled, no mask", "<Logger><AppenderTerminal enabled=\"false\" /></Logger>\n", all, {}},
        {"no terminal", "<Logger BitMask=\"8190\" />\n", {}, all},
        {"no logger node", "", QStringList{"<Logger> Tag not found, set console output, all levels"} + all, {}},
        {"uncreatable log folder",
            "<Logger><AppenderTerminal /><AppenderFile enabled=\"true\" dir=\"/proc/qel-none/logs\" file=\"run.txt\" "
            "maxLen=\"7\" /></Logger>\n",
            QStringList{"Problems with Logfile, dir '/proc/qel-none/logs', file: 'run.txt', maxLen:7"} + all, {}},
        {"log file", "<Logger><AppenderTerminal /><AppenderFile enabled=\"true\" dir=\"" + logDir
                + "\" file=\"run.txt\" /></Logger>\n",
            all, {"Problems with Logfile"}},
    };
    // Every row starts again from `base`, so the rows do not affect one another.
    for (const Row &row : rows) {
        setConfig(QString::fromUtf8(base).replace(loggerNode, row.logger).toUtf8());
        const ProbeRun r = run({"probe.levels"}, {"QELTESTING=X", "qelShowState=2"});
        EXPECT_EQ(r.code, 0) << row.name << ": the run goes on\n" << qPrintable(r.out);
        // Texts starting with "LINE-" must also stand as a whole word, so a header that merely
        // contains the word does not count.
        for (const QString &text : row.shown)
            EXPECT_TRUE(r.out.contains(text) && (!text.startsWith("LINE-") || hasLine(r.out, text)))
                << row.name << ": " << qPrintable(text) << "\n" << qPrintable(r.out);
        for (const QString &text : row.hidden)
            EXPECT_FALSE(hasLine(r.out, text) || r.out.contains(text)) << row.name << ": " << qPrintable(text);
    }
    // Only the "log file" row writes into `logDir`. The file must hold both the lowest and the
    // highest level.
    QFile logFile(logDir + "/run.txt");
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logged = logFile.readAll();
    EXPECT_TRUE(logged.contains("LINE-DEBUG") && logged.contains("LINE-FATAL")) << logged.constData();
}

TEST_F(Runtime, SecondStartKeepsTheLogWindowSettings)
{
    ASSERT_EQ(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).code, 0);
    QByteArray first = config();
    // The first run creates exactly one GUI appender; the second start must neither duplicate it
    // nor its line renderer.
    ASSERT_EQ(first.count("<AppenderGUI"), 1) << first.constData();
    // The window's settings are children of LogWindow; the node itself has no attributes.
    ASSERT_EQ(first.count("<LogWindow>"), 1) << first.constData();
    // The marker attribute shows that the second start reads the existing LogWindow node and
    // writes it back, rather than rebuilding it.
    setConfig(first.replace("<LogWindow>", "<LogWindow marker=\"kept\" >"));
    ASSERT_EQ(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).code, 0);
    const QByteArray second = config();
    EXPECT_EQ(second.count("<AppenderGUI"), 1) << second.constData();
    EXPECT_TRUE(second.contains("<LogWindow marker=\"kept\" >")) << second.constData();
    EXPECT_EQ(second.count("<RendererLine "), 1) << second.constData();
}

// The format applied with the log window open survives closing the last
// ordinary window and opens the window again at the next start.
TEST_F(Runtime, TheLogWindowKeepsItsStateAcrossRuns)
{
    // PROBE_MAIN and the command name the same context, so the log-window context runs whether or
    // not the command is honoured.
    const QStringList env = {"QELTESTING=X", "qelShowState=2", "PROBE_MAIN=probe.logwindow"};
    const ProbeRun first = run({"probe.logwindow"}, env + QStringList{"PROBE_LOGWIN_APPLY=1"});
    ASSERT_EQ(first.code, 0) << qPrintable(first.out);
    // At the first start the window is hidden. After the apply, closing the last ordinary window
    // still leaves it hidden, yet the file records visible="true", the format, the fraction and
    // the bounds.
    EXPECT_TRUE(first.out.contains("LOGWIN:hidden|")) << qPrintable(first.out);
    EXPECT_TRUE(first.out.contains("LOGWIN-CLOSED:hidden")) << qPrintable(first.out);
    const QByteArray saved = config();
    EXPECT_TRUE(saved.contains("format=\"%A-%H:%M:%S\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("afterComma=\"1\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("visible=\"true\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("bounds=\"")) << saved.constData();

    const ProbeRun second = run({"probe.logwindow"}, env);
    EXPECT_EQ(second.code, 0) << qPrintable(second.out);
    // The next start reads that state back and shows the window with the stored format and
    // fraction.
    EXPECT_TRUE(second.out.contains("LOGWIN:shown|%A-%H:%M:%S|1")) << qPrintable(second.out);
}

TEST_F(Runtime, HeaderLinesComeFirstInTheirOrder)
{
    // PROBE_HEADERS routes the run through the path that brings three header lines. They must
    // appear in order before the context's first line.
    const ProbeRun r = run({"probe.levels"}, {"QELTESTING=X", "qelShowState=2", "PROBE_HEADERS=1"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    const int one = r.out.indexOf("HEADER-one");
    const int two = r.out.indexOf("HEADER-two");
    const int three = r.out.indexOf("HEADER-three");
    const int context = r.out.indexOf("LINE-FATAL");
    EXPECT_TRUE(one >= 0 && one < two && two < three && three < context) << qPrintable(r.out);
    // The GUI library's banner, once, after the core library's own line and
    // before the line the program registers at load.
    const int core = r.out.indexOf("lib:Qel ");
    const int banner = r.out.indexOf("lib:Vistra 1.11.44 - build at ");
    const int program = r.out.indexOf("lib:RuntimeProbe 1.0");
    // The GUI library's banner is counted so that a second printing fails the test.
    EXPECT_EQ(r.out.count("lib:Vistra "), 1) << qPrintable(r.out);
    EXPECT_TRUE(core >= 0 && core < banner && banner < program && program < context) << qPrintable(r.out);
}

TEST_F(Runtime, GuiContextUnderAConsoleKernelGivesThree)
{
    // Running a GUI context under a console kernel ends with code 3 before the context runs.
    const ProbeRun r = run({"probe.ok"}, {"PROBE_CONSOLE=1"});
    EXPECT_EQ(r.code, 3) << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains("RAN"));
}

// The routine used before the application object exists and the one used
// after it name the same file; the runtime wrote the configuration there.
TEST_F(Runtime, BothPathRoutinesNameTheConfiguration)
{
    // PRE is printed in `main` before the application object exists; POST comes from inside the
    // context. Both must equal the path the test computes.
    const ProbeRun r = run({"probe.paths"}, {"QELTESTING=X", "qelShowState=2", "PROBE_PATHS=1"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    const QString pre = QRegularExpression("PRE:(\\S+)").match(r.out).captured(1);
    const QString post = QRegularExpression("POST:(\\S+)").match(r.out).captured(1);
    EXPECT_EQ(pre, configPath());
    EXPECT_EQ(post, configPath());
    EXPECT_FALSE(config().isEmpty());
}

TEST_F(Runtime, UncreatableConfigurationFolderEndsWithOne)
{
    QElapsedTimer timer;
    timer.start();
    // This entry overrides the XDG_DATA_HOME that `run` sets. A folder under /proc cannot be
    // created, so the configuration path fails.
    const ProbeRun r = run({"probe.ok"}, {"QELTESTING=X", "XDG_DATA_HOME=/proc/qel-none"});
    EXPECT_EQ(r.code, 1) << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("XRuntime::get_config_path, problems creating <<</proc/qel-none/qelvane/qel_runtime_probe>>>"))
        << qPrintable(r.out);
    EXPECT_FALSE(r.out.contains("RAN"));
    // The lower bound of 2900 ms checks that the message is held for about 3 s before the probe
    // exits.
    EXPECT_GE(timer.elapsed(), 2900) << "the message stays readable for 3 s";
}

TEST_F(Runtime, ThousandsOfActionsRunAndSaveBack)
{
    ASSERT_EQ(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).code, 0);
    QByteArray many;
    // F1 to F12 repeat every 12 actions, so many shortcuts are duplicates; the count below shows
    // that all of them are still written back.
    for (int i = 0; i < 5000; ++i)
        many += "<Action keySequence=\"Ctrl+F" + QByteArray::number(i % 12 + 1) + "\" name=\"user." + QByteArray::number(i)
            + "\" />\n";
    QByteArray bytes = config();
    ASSERT_TRUE(bytes.contains("</ActionsGlobal>"));
    setConfig(bytes.replace("</ActionsGlobal>", many + "</ActionsGlobal>"));
    const ProbeRun r = run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"});
    EXPECT_EQ(r.code, 0) << qPrintable(r.out);
    // 5013 is the 5000 added actions plus the 13 the saved file is expected to hold already.
    EXPECT_EQ(config().count("<Action "), 5013);
    EXPECT_TRUE(config().contains("name=\"user.4999\""));
}

// The first call may register the library's error codes. The second must leave the map's size
// unchanged and print nothing about a code already being present.
TEST(RuntimeLibrary, IniLibraryRegistersItsCodeOnce)
{
    // The error map refuses a second registration of a code with a console line.
    testing::internal::CaptureStdout();
    qel::XLibVistra::iniLibrary(0, nullptr, nullptr);
    const auto size = qel::XErrorMap::size();
    qel::XLibVistra::iniLibrary(0, nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(qel::XLibVistra::isInitialized());
    EXPECT_EQ(qel::XErrorMap::getError(200), "KernelGUI not running");
    EXPECT_EQ(qel::XErrorMap::size(), size);
    EXPECT_EQ(out.find("already present"), std::string::npos) << out;
}

// Falls back to "qelvane" when no organisation is set, and then sets it, so both routines resolve
// under the same company name.
TEST(RuntimePaths, BothRoutinesNameTheSameFile)
{
    // In this process the application object exists; Qt's organisation is the
    // company the kernel set, so compare under that name.
    const QString company = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("qelvane")
                                                                           : QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(company);
    EXPECT_EQ(qel::XRuntime::get_config_path(company), qel::VistraTesting::getAppConfigPath());
}
