/*
 * Sets up a single console program object. getInstance creates it once; init or runStandard run
 * the base program set-up and then set the KernelTerminalConfig switches for testing; and
 * mainMethod hands control to QelTestFramework::mainTest. runStandard also prints the help text
 * and stops early when checkHelp finds a help request.
 */
#include "qel/XProgramConsole.h"

#include "qel/ExitCodes.h"
#include "qel/Kernel.h"
#include "qel/KernelTerminalConfig.h"
#include "qel/Logger.h"
#include "qel/QelTestFramework.h"

namespace qel {

namespace {

const char DEFAULT_HELP[] = "\n"
                            "testing based on Qelvane\n"
                            "\n"
                            "supported environments variables\n"
                            " $QELTESTING\n"
                            "\n"
                            "if $QELTESTING exists program switches to testMode\n"
                            "\n"
                            "hidden command line arguments\n"
                            " --logDir\n"
                            " --logFile\n"
                            " --logLevel\n"
                            " --logTrailler\n"
                            " --logRotate (minute | hour | day | month | year)\n"
                            "\n"
                            "main method 'XMem.simple'\n"
                            "                ";

void setConsoleSwitches(const QString &mainMethodName)
{
    KernelTerminalConfig::flagTesting = true;
    KernelTerminalConfig::mainMethod = mainMethodName;
    KernelTerminalConfig::flagWindowsConsole = true;
}

} // namespace

XProgramConsole &XProgramConsole::getInstance(const QString &companyName)
{
    // The lambda runs only on the first call, so the company name of later calls is ignored; no
    // code here deletes the instance.
    static XProgramConsole *const instance = [&companyName] {
        Kernel::setCompanyName(companyName);
        return new XProgramConsole;
    }();
    return *instance;
}

bool XProgramConsole::init(int argc, char **argv, char **envp, const QString &mainMethodName)
{
    if (!Abstract_QEL_Program::init(argc, argv, envp)) {
        Logger::printToCout("XProgramStraight::init, problem");
        return false;
    }
    // The switches are set only after the base init succeeded; on failure they stay as they were.
    setConsoleSwitches(mainMethodName);
    return true;
}

int XProgramConsole::mainMethod(int argc, char **argv, char **envp)
{
    // The last argument is the negation of flagTesting, which setConsoleSwitches sets to true.
    return QelTestFramework::mainTest(argc, argv, envp, !KernelTerminalConfig::flagTesting);
}

int XProgramConsole::runStandard(int argc, char **argv, char **envp, const QString &companyName,
                                 const QString &mainMethodName, const char *helpText)
{
    XProgramConsole &program = getInstance(companyName);
    // Calls the base init directly and then repeats setConsoleSwitches, so the steps match init
    // but with their own failure messages.
    if (!program.Abstract_QEL_Program::init(argc, argv, envp)) {
        Logger::printToCout("XProgramStraight::init, problem");
        Logger::printToCout("XProgramConsole::runStandard, cannot init XProgramConsole");
        return EXIT_QEL_GENERAL_FAILURE;
    }
    setConsoleSwitches(mainMethodName);
    // Help is checked after set-up; it prints the given text, or DEFAULT_HELP when helpText is
    // null, and returns EXIT_QEL_HELP without running the main method.
    if (checkHelp(argc, argv)) {
        program.showProgramHelp(argc, argv, envp, helpText ? helpText : DEFAULT_HELP);
        return EXIT_QEL_HELP;
    }
    return program.mainMethod(argc, argv, envp);
}

const char *XProgramConsole::defaultHelpText() { return DEFAULT_HELP; }

} // namespace qel
