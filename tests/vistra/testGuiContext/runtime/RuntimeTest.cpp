#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/XRuntime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ProbeRun
{
    int code = -1;
    QString out;
};

// Runs the probe program with a fresh data folder below the fixture's.
class Runtime : public kit::TempDirTest
{
protected:
    ProbeRun run(const QStringList &arguments, const QStringList &env = QStringList())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QELTESTING", "CONSOLEONLY", "qelShowState", "QEL_NEW_CONFIG", "QT_SCALE_FACTOR"})
            environment.remove(name);
        environment.insert("XDG_DATA_HOME", path("data"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const QString &pair : env) {
            if (pair.endsWith('='))
                environment.remove(pair.chopped(1));
            else
                environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QEL_RUNTIME_PROBE), arguments);
        ProbeRun result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return result;
    }

    QString configPath() const { return path("data/qelvane/qel_runtime_probe/qel_runtime_probe-config.xml"); }

    QByteArray config() const
    {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Runtime, HelpInAnyCaseAndPlace)
{
    for (const QStringList &arguments : {QStringList{"--HELP"}, QStringList{"probe.seven", "--x", "1", "--hElP"}}) {
        const ProbeRun r = run(arguments);
        EXPECT_EQ(r.code, 20) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains("BOX:Help Parameter|\nXRuntime - based on Qelvane")) << qPrintable(r.out);
        EXPECT_FALSE(r.out.contains("RAN")) << "no context runs";
        EXPECT_FALSE(config().isEmpty()) << "the configuration was read or created";
    }
    const ProbeRun console = run({"--help"}, {"CONSOLEONLY=1"});
    EXPECT_EQ(console.code, 20);
    const QString expected = "\nXRuntime - based on Qelvane\n\nsupported environments variables\n $CONSOLEONLY\n"
                             " $QELTESTING\n $NOCONSOLE ( windows only )\n\nif $QELTESTING exists program switches to "
                             "testMode\nif $NOCONSOLE exists windows (black) Console will be hidden\n\nhidden command "
                             "line arguments\n --logDir\n --logFile\n --logLevel\n --logRotate\n"
        + QString(16, ' ') + "\nmain method: probe.ok\n";
    EXPECT_TRUE(console.out.endsWith(expected)) << qPrintable(console.out);
}

TEST_F(Runtime, CommandChoosesTheContextOnlyWhenTesting)
{
    // An unknown command lists the contexts whose names contain it.
    const ProbeRun unknown = run({"probe"}, {"QELTESTING=X"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.out.contains("probe.seven")) << "the contexts are listed: " << qPrintable(unknown.out);
    EXPECT_FALSE(unknown.out.contains("BOX:"));

    const ProbeRun typed = run({"probe.seven"});
    EXPECT_EQ(typed.code, 0) << qPrintable(typed.out);
    EXPECT_TRUE(typed.out.contains("RAN ok")) << "the main method runs instead";

    const ProbeRun noMain = run({}, {"PROBE_MAIN=nosuch"});
    EXPECT_EQ(noMain.code, 1);
    EXPECT_TRUE(noMain.out.contains("BOX:Test not found|Test Method 'nosuch' not found")) << qPrintable(noMain.out);
}

TEST_F(Runtime, ErrorResultKeepsTheFileAndShowsTheReport)
{
    run({"probe.ok"}, {"QELTESTING=X"});
    const QByteArray before = config();
    ASSERT_FALSE(before.isEmpty());

    const ProbeRun seven = run({"probe.seven"}, {"QELTESTING=X"});
    EXPECT_EQ(seven.code, 7);
    EXPECT_TRUE(seven.out.contains("EXIT_QEL_ERROR 7 - ")) << qPrintable(seven.out);
    EXPECT_TRUE(seven.out.contains("REPORT:result: 7")) << qPrintable(seven.out);
    EXPECT_EQ(config(), before) << "nothing is saved after a non-zero result";

    const ProbeRun quiet = run({"probe.seven"}, {"QELTESTING=X", "qelShowState=2"});
    EXPECT_EQ(quiet.code, 7);
    EXPECT_FALSE(quiet.out.contains("REPORT:"));
    EXPECT_TRUE(quiet.out.contains("*** 'probe.seven' executed in ")) << qPrintable(quiet.out);
}

TEST_F(Runtime, SuccessSavesTheSwitchesAndTheTree)
{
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
    scaled.replace("fontScale=\"100\"", "fontScale=\"125\"");
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(scaled);
    file.close();
    EXPECT_TRUE(run({"probe.ok"}, {"QELTESTING=X", "qelShowState=2"}).out.contains("RAN ok, scale 1.250000"));
}

TEST_F(Runtime, BeforeTestHookEndsTheRun)
{
    const ProbeRun r = run({"probe.ok"}, {"QELTESTING=X", "PROBE_CALLBACK=5"});
    EXPECT_EQ(r.code, 5);
    EXPECT_TRUE(r.out.contains("KernelGUIConfig::callBackBeforeTest, problems"));
    EXPECT_FALSE(r.out.contains("RAN"));
}

TEST_F(Runtime, NoDisplay)
{
    const ProbeRun r = run({"probe.ok"}, {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "no display: set DISPLAY or QT_QPA_PLATFORM\n");
}

TEST(RuntimePaths, BothRoutinesNameTheSameFile)
{
    // In this process the application object exists; Qt's organisation is the
    // company the kernel set, so compare under that name.
    const QString company = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("qelvane")
                                                                           : QCoreApplication::organizationName();
    QCoreApplication::setOrganizationName(company);
    EXPECT_EQ(qel::XRuntime::get_config_path(company), qel::VistraTesting::getAppConfigPath());
}
