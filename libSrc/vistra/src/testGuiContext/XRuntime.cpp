/*
 * Starts a GUI program from its main function through one process-wide XRuntime. runStandard
 * checks for a display, reads the font scale from the configuration file before any Qt application
 * object exists so that QT_SCALE_FACTOR can still take effect, sets the application attributes,
 * initialises the runtime from environment switches, and then either shows help (exit code 20) or
 * hands over to VistraTesting::mainTest. The runStandardTest variants only set QELTESTING first,
 * so that init turns on testing mode. The log message visualisation hook is shared state that is
 * read and written only under vistraInit's mutex.
 */
#include "qel/vistra/XRuntime.h"

#include "DisplayCheck.h"
#include "VistraInit_p.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/KernelTerminal.h"
#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/TraditionalArgs.h"
#include "qel/vistra/VistraTesting.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XLibVistra.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qel {

namespace {

void printLine(const char *text)
{
    // Flushed at once, so the line is visible even when the process stops right after it.
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void setScaleFactor(int scale)
{
    // Converts a percentage to the factor Qt reads when the application object is built, e.g. 125
    // becomes "1.250000".
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale / 100.0, 'f', 6));
}

} // namespace

// ---- program object -----------------------------------------------------------

XProgramGUI::~XProgramGUI() = default;

bool XProgramGUI::init(int argc, char **argv, char **envp)
{
    // The library is initialised only after the base program has initialised; a failure there
    // returns false without touching the library.
    if (!Abstract_QEL_Program::init(argc, argv, envp))
        return false;
    XLibVistra::iniLibrary(argc, argv, envp);
    return true;
}

void XProgramGUI::showProgramHelp(int argc, char **argv, char **envp, const char *helpText)
{
    // A null text shows nothing. Console-only mode prints to stdout, otherwise a message box is
    // shown; in both cases a kernel of the matching kind is built first, receives a copy of argc,
    // and lives until the method returns.
    if (!helpText)
        return;
    int count = argc;
    if (KernelGUIConfig::flagConsoleOnly) {
        KernelTerminal kernel(count, argv, envp, false);
        std::printf("%s\n", helpText);
        std::fflush(stdout);
        return;
    }
    KernelGUI kernel(count, argv, envp, false);
    XBox::info(nullptr, QStringLiteral("Help Parameter"), QString::fromLatin1(helpText));
}

XRuntime &XRuntime::getInstance(const QString &company)
{
    // The function-local static is initialised once, so only the first call's company becomes the
    // company name and later arguments are ignored; the instance is never deleted.
    static XRuntime *instance = [&company]() {
        Kernel::setCompanyName(company);
        return new XRuntime;
    }();
    return *instance;
}

bool XRuntime::init(int argc, char **argv, char **envp, const QString &mainMethodName)
{
    if (!XProgramGUI::init(argc, argv, envp)) {
        printLine("TestGUI::init, problem");
        return false;
    }
    // Read only after the base init has succeeded, so mainMethod and the help code see these flags
    // already set.
    KernelGUIConfig::flagConsoleOnly = hasEnv(QStringLiteral("CONSOLEONLY"));
    KernelGUIConfig::flagTesting = hasEnv(QStringLiteral("QELTESTING"));
    KernelGUIConfig::mainMethod = mainMethodName;
    return true;
}

int XRuntime::mainMethod(int argc, char **argv, char **envp)
{
    // The whole program run, including its exit code, comes from VistraTesting::mainTest.
    return VistraTesting::mainTest(argc, argv, envp, true, QStringList());
}

// The resulting path looks like <generic data>/<company>/<application>/<application>-config.xml,
// and the folder is created if needed.
QString XRuntime::get_config_path(const QString &company)
{
    // Before the application object exists Qt names no organisation or
    // application; the same folder as VistraTesting::getAppConfigPath.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
        + company + QLatin1Char('/') + application_name();
    if (!QDir().mkpath(dir)) {
        logError("XRuntime::get_config_path, problems creating <<<$>>>", dir);
        loggerQuit();
        std::printf("XRuntime::get_config_path, problems creating <<<%s>>>\n", dir.toLocal8Bit().constData());
        std::fflush(stdout);
        xSleep(3000);
        // _Exit ends the process after a 3 s pause without running destructors or atexit handlers,
        // so the log is shut down and stdout flushed beforehand.
        std::_Exit(1);
    }
    return dir + QLatin1Char('/') + application_name() + QStringLiteral("-config.xml");
}

int XRuntime::runStandard(int argc, char **argv, char **envp, const QString &company, const QString &mainMethodName,
    const char *helpText)
{
    if (!hasDisplay()) {
        printLine("no display: set DISPLAY or QT_QPA_PLATFORM");
        return 1;
    }
    // Must come before get_config_path, which builds both the folder and the file name from the
    // application name.
    if (argc > 0)
        set_application_name(argv[0]);
    const QString path = get_config_path(company);
    {
        // The configuration root is held only long enough to read its font scale; the unique_ptr
        // frees it when the block ends.
        std::unique_ptr<Qelvane> root(VistraTesting::getCreateNodeConfig(path));
        if (!root)
            nullPointerHandling(__FILE__, __LINE__, "qelvane == NULL");
        setScaleFactor(root->font_scale());
    }
    // Qt takes these attributes only before the application object is created, which happens
    // later, inside mainMethod.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

    XRuntime &runtime = getInstance(company);
    if (!runtime.init(argc, argv, envp, mainMethodName)) {
        printLine("cannot init XRuntime");
        return 1;
    }
    // Help is shown instead of running the program, and the run ends with code 20.
    if (checkHelp(argc, argv)) {
        runtime.showProgramHelp(argc, argv, envp, helpText ? helpText : defaultHelpText());
        return 20;
    }
    if (hasEnv(QStringLiteral("NOCONSOLE")))
        hideWindowsConsole();
    return runtime.mainMethod(argc, argv, envp);
}

// Unlike the argc/argv variant, this one sets neither the application name nor the font scale, and
// only the OpenGL sharing attribute.
int XRuntime::runStandard(TraditionalArgs &args, const QString &company, const QString &mainMethodName,
    const char *helpText)
{
    if (!hasDisplay()) {
        printLine("no display: set DISPLAY or QT_QPA_PLATFORM");
        return 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    XRuntime &runtime = getInstance(company);
    if (!runtime.init(args.argc, args.argv, args.envp, mainMethodName)) {
        printLine("cannot init XRuntime");
        return 1;
    }
    if (checkHelp(args.argc, args.argv)) {
        runtime.showProgramHelp(args.argc, args.argv, args.envp, helpText ? helpText : defaultHelpText());
        return 20;
    }
    if (hasEnv(QStringLiteral("NOCONSOLE")))
        hideWindowsConsole();
    return runtime.mainMethod(args.argc, args.argv, args.envp);
}

int XRuntime::runStandardTest(TraditionalArgs &args, const QString &company, const char *helpText)
{
    // The variable only has to exist, so that init sets KernelGUIConfig::flagTesting; the main
    // method name is fixed to "dummy".
    setEnv(QStringLiteral("QELTESTING"), QStringLiteral("X"));
    return runStandard(args, company, QStringLiteral("dummy"), helpText);
}

int XRuntime::runStandardTest(int argc, char **argv, char **envp, const QString &company, const char *helpText)
{
    setEnv(QStringLiteral("QELTESTING"), QStringLiteral("X"));
    return runStandard(argc, argv, envp, company, QStringLiteral("dummy"), helpText);
}

// The returned pointer stays valid only until the next call, which overwrites the same static
// buffer; the text ends with the current main method name.
const char *XRuntime::defaultHelpText()
{
    // Rebuilt on every request; the buffer grows with the text.
    static QByteArray buffer;
    const QStringList lines = {QString(), QStringLiteral("XRuntime - based on Qelvane"), QString(),
        QStringLiteral("supported environments variables"), QStringLiteral(" $CONSOLEONLY"),
        QStringLiteral(" $QELTESTING"), QStringLiteral(" $NOCONSOLE ( windows only )"), QString(),
        QStringLiteral("if $QELTESTING exists program switches to testMode"),
        QStringLiteral("if $NOCONSOLE exists windows (black) Console will be hidden"), QString(),
        QStringLiteral("hidden command line arguments"), QStringLiteral(" --logDir"), QStringLiteral(" --logFile"),
        QStringLiteral(" --logLevel"), QStringLiteral(" --logRotate"), QString(16, QLatin1Char(' '))};
    buffer = (lines.join(QLatin1Char('\n')) + QStringLiteral("\nmain method: ") + KernelGUIConfig::mainMethod).toLatin1();
    return buffer.constData();
}

void XRuntime::set_log_Message_Visualisation(const Visualisation &hook)
{
    QMutexLocker lock(&vistraInit::mutexLogMsgVisualisation);
    // The hook is copied under the mutex, so a reader never sees a half-assigned callable.
    logMsgVisualisation = hook;
}

XRuntime::Visualisation XRuntime::get_log_Message_Visualisation()
{
    QMutexLocker lock(&vistraInit::mutexLogMsgVisualisation);
    return logMsgVisualisation;
}

bool XRuntime::has_extra_Message_Visualisation()
{
    QMutexLocker lock(&vistraInit::mutexLogMsgVisualisation);
    // True once any callable has been set, false for an empty one.
    return static_cast<bool>(logMsgVisualisation);
}

} // namespace qel
