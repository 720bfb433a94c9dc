/*
 * Runs a test program: it reads the command from a terminal kernel, sets up console logging, and
 * then either executes the named test context with timing and a result banner, or lists the known
 * tests. The framework holds the kernel pointer and a list of appenders; the list is handed to
 * Logger::ini, and releaseAppenders later removes each appender from the logger and deletes it,
 * which mainTest does after Logger::quit. The argc/argv entry builds the kernel, applies the
 * configured main method and console visibility, and turns a failed program reboot into a failing
 * result.
 */
#include "qel/QelTestFramework.h"

#include "qel/AppenderConsole.h"
#include "qel/ExitCodes.h"
#include "qel/KernelTerminal.h"
#include "qel/KernelTerminalConfig.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Platform.h"
#include "qel/QelTime.h"
#include "qel/TestContextAdder.h"

#include <cstdlib>

namespace qel {

namespace {

const QString &separatorLine()
{
    // Built once, on first use.
    static const QString line(82, QLatin1Char('-'));
    return line;
}

} // namespace

QelTestFramework::QelTestFramework(Kernel &kernel)
    : m_kernel(&kernel)
{
}

// The copy shares the kernel and holds the same appender pointers; no appender is duplicated.
QelTestFramework::QelTestFramework(const QelTestFramework &other)
    : m_kernel(other.m_kernel)
    , m_appenders(other.m_appenders)
{
}

QelTestFramework::~QelTestFramework() = default;

void QelTestFramework::addLogAppender(Appender *appender)
{
    if (!appender)
        return;
    // Only one console appender is kept; a second one is not added.
    if (appender->isAppenderConsole()) {
        for (const Appender *present : m_appenders) {
            if (present->isAppenderConsole())
                return;
        }
    }
    m_appenders.append(appender);
}

bool QelTestFramework::iniTestFramework(std::uint32_t logLevelMask)
{
    // The list is passed by address, so Logger::ini works with the framework's own list.
    return Logger::ini(*m_kernel, &m_appenders, logLevelMask);
}

bool QelTestFramework::iniSimple(unsigned simpleLevel)
{
    return iniTestFramework(mapToLogLevelFlags(int(simpleLevel)));
}

int QelTestFramework::execTest()
{
    return TestContextAdder::getTestContext(m_kernel->getCommand()).exec(*m_kernel);
}

bool QelTestFramework::hasTest(const QString &key) { return TestContextAdder::hasTest(key); }

std::uint32_t QelTestFramework::stringToLogLevel(const QString &text)
{
    // Each level name maps to a fixed mask; any other text, including none, gives 0x1FFE.
    if (text == QLatin1String("debug"))
        return 0x13FE;
    if (text == QLatin1String("test"))
        return 0x3DE;
    if (text == QLatin1String("info"))
        return 0x39E;
    if (text == QLatin1String("warn") || text == QLatin1String("warning"))
        return 0x38E;
    if (text == QLatin1String("err") || text == QLatin1String("error"))
        return 0x386;
    return 0x1FFE;
}

void QelTestFramework::releaseAppenders()
{
    // Each appender is removed from the logger before it is deleted, so the logger holds none of
    // the deleted pointers.
    Logger *logger = Logger::getLogger();
    for (Appender *appender : m_appenders) {
        logger->removeAppender(appender);
        delete appender;
    }
    m_appenders.clear();
}

int QelTestFramework::mainTest(KernelTerminal &terminal)
{
    Kernel &kernel = terminal;
    const QString command = kernel.getCommand();
    QelTestFramework framework(kernel);

    // A known test runs with a console appender and a mask taken from the logLevel option.
    if (!command.isEmpty() && hasTest(command)) {
        framework.addLogAppender(new AppenderConsole(true));
        const std::uint32_t mask = stringToLogLevel(kernel.getString(QStringLiteral("logLevel"), QString()));
        // Without a logger, the program reports on standard output, waits 3 seconds and exits with
        // 1.
        if (!framework.iniTestFramework(mask)) {
            Logger::printToCout("QelTestFramework::mainTest - FAILED !");
            Logger::printToCout("EXIT PROGRAM NOW");
            xSleep(3000);
            std::exit(1);
        }
        Logger::atomicFlagDeleteMessage.store(true);
        logTest("executing test '$'", command);
        logTest("");
        logTest("$", separatorLine());

        const std::uint64_t start = getMicroseconds();
        // The timing covers only exec; the stop > start check turns a backward clock reading into
        // 0.
        const int result = TestContextAdder::getTestContext(command).exec(kernel);
        const std::uint64_t stop = getMicroseconds();

        // A frame of 54 stars on success or tildes on failure.
        const QString frame(54, result == 0 ? QLatin1Char('*') : QLatin1Char('~'));
        logTest("$", separatorLine());
        logTest("");
        logTest("");
        logTest("$", frame);
        logTest("$ '$', result:$, executed in $ sec", result == 0 ? "***" : "~~~", command, result,
                formatMicrosecond_as_Sec(stop > start ? stop - start : 0));
        logTest("$", frame);
        if (result != 0) {
            logError("");
            logError("EXIT_QEL_ERROR $ - '$'", result, exitQelErrorCodeToString(result));
        }
        // Contexts are deleted and the logger is stopped before the appenders it writes to are
        // deleted.
        TestContextAdder::deleteAll();
        Logger::quit();
        framework.releaseAppenders();
        return result;
    }

    // Otherwise the known tests are listed through a console appender built with false.
    framework.addLogAppender(new AppenderConsole(false));
    // The listing goes without line heads; the logger would switch them on
    // again from the command line's logTrailler.
    CommandLine withoutHeads(kernel);
    withoutHeads.setBool(QStringLiteral("logTrailler"), false);
    // If the logger fails, the program exits with 1; with a command given, it exits at once, and
    // without one it waits 3 seconds first.
    if (!Logger::ini(withoutHeads, &framework.m_appenders, LOG_LEVEL_ALL)) {
        Logger::printToCout("QelTestFramework::mainTest - FAILED !");
        Logger::printToCout("");
        if (!command.isEmpty()) {
            Logger::printToCout(QStringLiteral("test '%1' ?").arg(command));
            Logger::printToCout("");
            Logger::printToCout("test no arguments - ?");
            std::exit(1);
        }
        Logger::printToCout("test no arguments - ?");
        Logger::printToCout("");
        Logger::printToCout("EXIT PROGRAM NOW");
        xSleep(3000);
        std::exit(1);
    }
    TestContextAdder::showTests(4, command);
    // "all" asks for the listing, so it is not reported as a missing test.
    if (!command.isEmpty() && command != QLatin1String("all")) {
        logDebug("");
        logDebug("test '$' not found", command);
    }
    Logger::quit();
    framework.releaseAppenders();
    // The listing path always returns 1.
    return 1;
}

int QelTestFramework::mainTest(int argc, char **argv, char **envp, bool insertPlaceholder)
{
    int result = 0;
    {
        // The inner block ends the kernel's lifetime before the reboot check below.
        int count = argc;
        KernelTerminal kernel(count, argv, envp, insertPlaceholder);
        // Outside testing mode, the configured main method replaces the command.
        if (!KernelTerminalConfig::flagTesting)
            kernel.setCommand(KernelTerminalConfig::mainMethod);
        // The console is hidden unless the configuration asks for it.
        if (!KernelTerminalConfig::flagWindowsConsole)
            hideWindowsConsole();
        result = mainTest(kernel);
    }
    // Returns only when the exec call failed: the run must not end as a success.
    if (Kernel::isRebootProgram() && !Kernel::rebootProgram() && result == 0)
        result = 1;
    return result;
}

} // namespace qel
