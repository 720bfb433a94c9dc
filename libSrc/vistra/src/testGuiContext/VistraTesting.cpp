/*
 * Runs one registered test of a GUI program, or lists the tests when the command names none. The
 * outer mainTest builds a KernelGUI and hands it to the console path or the GUI path; each loads
 * the configuration tree, points the kernel at the node named after the application and builds a
 * VistraTesting. That framework owns the appenders added through addOwnedAppender and deletes them
 * in quitLogger, which the return paths and the destructor call.
 */
#include "qel/vistra/VistraTesting.h"

#include "qel/AppenderConsole.h"
#include "qel/AppenderFile.h"
#include "qel/AppenderLimitMemory.h"
#include "qel/ExitCodes.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/TestContextAdder.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/DiaQelState.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XFilterQEvents.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qel {

namespace {

// Mask given to iniTestFramework when every level is wanted: with no Logger node, with no BitMask
// attribute, and for the test listing.
const std::uint32_t kAllLevels = 8190;

// Writes straight to stdout and flushes, so the text appears even before the logger is set up or
// when std::exit follows.
void printLine(const QString &text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

void setCLocale()
{
    // When en_US.UTF-8 is not installed, C.UTF-8 is tried; if that fails too, setlocale leaves the
    // locale as it was.
    if (!std::setlocale(LC_ALL, "en_US.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
}

// Looks only at direct children and returns the first match; a null parent yields null.
XNode *childOfType(XNode *parent, const QString &type)
{
    if (!parent)
        return nullptr;
    for (XNode *child : parent->children())
        if (child->isType(type))
            return child;
    return nullptr;
}

// The event-logging choice stored below the "Logger" node goes to the filter.
void applyEventChoice(XNode *nEvents)
{
    if (!nEvents)
        return;
    XFilterQEvents choice;
    choice.fromNode(nEvents);
    KernelGUI::kernelGui()->event_filter()->set_what_you_see(choice);
}


} // namespace

VistraTesting::VistraTesting(KernelGUI &kernel)
    : QelTestFramework(kernel)
{
}

VistraTesting::~VistraTesting()
{
    quitLogger();
}

void VistraTesting::addOwnedAppender(Appender *appender)
{
    // Recorded so that quitLogger removes and deletes it later.
    m_owned.append(appender);
    addLogAppender(appender);
}

void VistraTesting::quitLogger()
{
    // The logger is stopped before its appenders are deleted, and each is removed before deletion;
    // clearing the list makes a second call, such as the destructor's, delete nothing.
    if (Logger::isRunning())
        Logger::quit();
    Logger *logger = Logger::getLogger();
    for (Appender *appender : m_owned) {
        if (logger)
            logger->removeAppender(appender);
        delete appender;
    }
    m_owned.clear();
}

void VistraTesting::setupLogger(VistraTesting &framework, XNode *nLogger, const QStringList &headerLines)
{
    if (nLogger) {
        // The GUI appender is process-wide and outlives the framework: not owned.
        framework.addLogAppender(createAppenderGui());
        // Console output only when the Logger node has an AppenderTerminal child.
        if (childOfType(nLogger, QStringLiteral("AppenderTerminal")))
            framework.addOwnedAppender(new AppenderConsole(true));
        else
            hideWindowsConsole();
        // Always added here: its stored messages feed the state dialog after a GUI run.
        framework.addOwnedAppender(new AppenderLimitMemory(10, 100, 10));
        XNode *nFile = childOfType(nLogger, QStringLiteral("AppenderFile"));
        // The file appender is added only when its enabled attribute is true; a failure is
        // printed, not logged, because the logger is initialised only afterwards.
        if (nFile && nFile->isBool(QStringLiteral("enabled"), false)) {
            const QString dir = nFile->getString(QStringLiteral("dir"));
            const QString file = nFile->getString(QStringLiteral("file"));
            const quint64 maxLen = nFile->getString(QStringLiteral("maxLen")).toULongLong();
            if (AppenderFile *appender = AppenderFile::createAppenderFile(dir, file, maxLen))
                framework.addOwnedAppender(appender);
            else
                printLine(QStringLiteral("Problems with Logfile, dir '%1', file: '%2', maxLen:%3").arg(dir, file).arg(maxLen));
        }
        // Without a BitMask attribute all levels are logged.
        const std::uint32_t mask = nLogger->hasAttribute(QStringLiteral("BitMask"))
            ? nLogger->getUInt(QStringLiteral("BitMask"), 0)
            : kAllLevels;
        // A failed initialisation ends the process at once with code 1.
        if (!framework.iniTestFramework(mask))
            std::exit(1);
        // Applied after the framework is initialised, and only when the Logger node has a
        // QEventsDebug child.
        applyEventChoice(childOfType(nLogger, QStringLiteral("QEventsDebug")));
    } else {
        printLine(QStringLiteral("<Logger> Tag not found, set console output, all levels"));
        framework.addOwnedAppender(new AppenderConsole(true));
        if (!framework.iniTestFramework(kAllLevels))
            std::exit(1);
    }
    for (const QString &line : headerLines)
        Logger::addHeaderString(line);

    KernelGUI *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel());
    if (!kernel)
        nullPointerHandling(__FILE__, __LINE__, "kernel == NULL");
    // A run without an AppenderGUI node below the tools node creates one, enabled and with a
    // default LogWindow configuration, so XLogWindow::fromNode always gets a node.
    XNode *tools = kernel->getCreateNodeXTools();
    XNode *nGui = childOfType(tools, QStringLiteral("AppenderGUI"));
    if (!nGui) {
        nGui = tools->createNode(QStringLiteral("AppenderGUI"));
        nGui->setEnabled(true);
        Config_XLogWindow().toXNode(nGui->createNode(QStringLiteral("LogWindow")));
    }
    XLogWindow::fromNode(nGui);
}

int VistraTesting::mainTest(int argc, char **argv, char **envp, bool ask, const QStringList &headerLines)
{
    QLocale::setDefault(QLocale(QLocale::German));
    int result = 0;
    {
        // The kernel gets a copy declared before it in this block, so the copy outlives the
        // kernel.
        int count = argc;
        KernelGUI kernel(count, argv, envp, false);
        getAppConfigPath();
        if (!KernelGUIConfig::flagTesting)
            kernel.setCommand(KernelGUIConfig::mainMethod);
        KernelGUIConfig::extraInitialization(kernel);
        if (KernelGUIConfig::flagConsoleOnly) {
            result = mainTestConsole(kernel, ask, headerLines);
        } else {
            // Both flags default to false when the logExit or logQuit option is absent.
            KernelGUIConfig::flagLoggerExit = kernel.isBool(QStringLiteral("logExit"), false);
            KernelGUIConfig::flagLoggerApplicationQuit = kernel.isBool(QStringLiteral("logQuit"), false);
            result = mainTest(kernel, ask, headerLines);
            // Returns only when the exec call failed: the run must not end as a success.
            if (Kernel::isRebootProgram() && !Kernel::rebootProgram() && result == 0)
                result = 1;
        }
    }
    return result;
}

namespace {

// The program node of the run's tree, or null.
struct RunTree
{
    // Configuration file path: the cfg option when given and not empty, else the program's config
    // path.
    QString path;
    // Owns the whole tree; app points into it and is valid only while this is alive.
    std::unique_ptr<Qelvane> root;
    XNode *app = nullptr;

    explicit RunTree(KernelGUI &kernel)
    {
        path = kernel.getString(QStringLiteral("cfg"), QString());
        if (path.isEmpty())
            path = VistraTesting::getAppConfigPath();
        root.reset(VistraTesting::getCreateNodeConfig(path));
        if (!root)
            nullPointerHandling(__FILE__, __LINE__, "qelvane == NULL");
        // Null when the tree has no node named after the application; both callers then return 1.
        app = root->query(QCoreApplication::applicationName());
    }
};

} // namespace

int VistraTesting::mainTest(KernelGUI &kernel, bool, const QStringList &headerLines)
{
    KernelGUIConfig::askShowConfigInfo = nullptr;
    setCLocale();
    RunTree tree(kernel);
    if (!tree.app) {
        printLine(QStringLiteral("node <XApplication> not found below root node"));
        return 1;
    }
    // Resets the kernel's node on every return, the early one included; declared after tree, it is
    // destroyed first, so the kernel never keeps a pointer into a freed tree.
    struct ClearNode
    {
        KernelGUI &kernel;
        ~ClearNode() { kernel.setNodeApp(nullptr); }
    } clearNode{kernel};
    kernel.setNodeApp(tree.app);
    if (KernelGUIConfig::lang_ini)
        KernelGUIConfig::lang_ini(kernel);
    kernel.setupXToolsDebugFlag();
    kernel.setupQelStyle();
    kernel.setupDrawLayout();

    // Fonts load only when the MonoFontEverywhere node exists and its enabled attribute is true; a
    // missing size is 0.
    if (XNode *mono = childOfType(tree.app, QStringLiteral("MonoFontEverywhere"))) {
        if (mono->isBool(QStringLiteral("enabled"), false))
            XTools::loadGUIFonts(mono->getString(QStringLiteral("monoFont")), mono->getInt(QStringLiteral("size"), 0),
                mono->isBool(QStringLiteral("antialias"), false), QStringList());
    }

    VistraTesting framework(kernel);
    // A non-zero code from the hook ends the process with that code, after the owned appenders are
    // released.
    if (KernelGUIConfig::callBackBeforeTest) {
        const int code = KernelGUIConfig::callBackBeforeTest(kernel);
        if (code != 0) {
            printLine(QStringLiteral("KernelGUIConfig::callBackBeforeTest, problems"));
            framework.quitLogger();
            std::exit(code);
        }
    }

    const QString command = kernel.getCommand();
    // An unknown command logs to the console only, lists the tests in testing mode, warns with a
    // message box in an ordinary GUI run, and returns 1 without running anything.
    if (!hasTest(command)) {
        framework.addOwnedAppender(new AppenderConsole(false));
        if (!framework.iniTestFramework(kAllLevels)) {
            printLine(QStringLiteral("cannot ini test framework"));
            std::exit(1);
        }
        if (KernelGUIConfig::flagTesting)
            TestContextAdder::showTests(4, command);
        if (!KernelGUIConfig::flagConsoleOnly && !KernelGUIConfig::flagTesting) {
            if (command.isEmpty())
                XBox::warn(nullptr, QStringLiteral("Test not defined"), QStringLiteral("Test Method not defined"));
            else
                XBox::warn(nullptr, QStringLiteral("Test not found"),
                    QStringLiteral("Test Method '%1' not found").arg(command));
        }
        logDebug("");
        logDebugIndented(4, "main test '$'", KernelGUIConfig::mainMethod);
        framework.quitLogger();
        return 1;
    }

    // The configured logger is set up only once the command is known to name a test.
    setupLogger(framework, childOfType(tree.app, QStringLiteral("Logger")), headerLines);
    const QString title = QStringLiteral("Qel Logger ( %1 )").arg(Kernel::theTestName());
    if (XTools::isDebug())
        logDebug("XTools::is_debug():$", XTools::isDebug());
    if (command == KernelGUIConfig::mainMethod)
        logInfo("main(...) => '$'", command);
    else
        logInfo("Start Test '$'", command);
    XLogWindow::setLogWinTitle(title);
    kernel.startTools();

    // Started just before the test, so the summary time leaves setup out.
    const std::uint64_t t0 = getMicroseconds();
    const int result = framework.execTest();

    // Saving happens only when the test returned 0.
    if (result == 0)
        saveWithSwitches(tree.root.get(), tree.app, tree.path);

    // The dialog appears always when ShowQelStateAlways is set, otherwise on failure unless
    // ShowQelStateNever is set: result 3 with neither set shows it, result 0 with neither set
    // prints the star summary.
    if (XTools::isShowQelStateAlways() || (!XTools::isShowQelStateNever() && result != 0)) {
        const StartTestParameter parameter = kernel.getStartTestParameter();
        if (result != 0)
            logError("EXIT_QEL_ERROR $ - '$'", result, exitQelErrorCodeToString(result));
        QStringList messages;
        QStringList errors;
        // Waits until the logger thread has passed everything logged so far.
        if (AppenderLimitMemory *memory = Logger::getLogger()->getAppenderLimitMemory()) {
            memory->getLogMessagesAsStrings(messages);
            memory->getLogErrorMessagesAsStrings(errors);
        }
        DiaQelState dialog;
        dialog.setInfos(parameter, messages, errors, result);
        dialog.resize(1000, 600);
        dialog.exec();
    } else {
        const QString stars(67, QLatin1Char('*'));
        logTest("$", stars);
        logTest("*** '$' executed in $ Seconds", command, formatMicrosecond_as_Sec(getMicroseconds() - t0));
        logTest("$", stars);
    }
    TestContextAdder::deleteAll();
    framework.quitLogger();
    return result;
}

int VistraTesting::mainTestConsole(KernelGUI &kernel, bool, const QStringList &)
{
    // Timed from the start, so the reported seconds include loading the configuration, unlike the
    // GUI path.
    const std::uint64_t t0 = getMicroseconds();
    setCLocale();
    RunTree tree(kernel);
    if (!tree.app) {
        printLine(QStringLiteral("VistraTesting::mainTest, node <%1> not found below root node")
                      .arg(QCoreApplication::applicationName()));
        printLine(QStringLiteral("Corrupted config '%1'").arg(tree.path));
        printLine(QStringLiteral("Delete the file and restart again please!"));
        return 1;
    }
    struct ClearNode
    {
        KernelGUI &kernel;
        ~ClearNode() { kernel.setNodeApp(nullptr); }
    } clearNode{kernel};
    kernel.setNodeApp(tree.app);
    VistraTesting framework(kernel);
    const QString command = kernel.getCommand();
    // An empty or unknown command falls through to the test listing, which returns 1.
    if (!command.isEmpty() && hasTest(command)) {
        framework.addOwnedAppender(new AppenderConsole(true));
        if (!framework.iniTestFramework(kAllLevels))
            std::exit(1);
        logTest("executing test '$'", command);
        logTest("");
        const QString hyphens(82, QLatin1Char('-'));
        logTest("$", hyphens);
        const int result = framework.execTest();
        logTest("$", hyphens);
        logTest("");
        const QString stars(54, QLatin1Char('*'));
        logTest("$", stars);
        logTest("*** '$', result:$, executed in $ sec", command, result, formatMicrosecond_as_Sec(getMicroseconds() - t0));
        logTest("$", stars);
        if (result != 0) {
            logError("");
            logError("EXIT_QEL_ERROR $ - '$'", result, exitQelErrorCodeToString(result));
        }
        TestContextAdder::deleteAll();
        framework.quitLogger();
        return result;
    }
    framework.addOwnedAppender(new AppenderConsole(false));
    if (!framework.iniTestFramework(kAllLevels))
        std::exit(1);
    TestContextAdder::showTests(4, command);
    framework.quitLogger();
    return 1;
}

} // namespace qel
