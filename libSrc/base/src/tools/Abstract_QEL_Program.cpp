/*
 * Program base whose init hands main's arguments and environment to the library setup and always
 * reports success, with help printing and help detection.
 */
#include "qel/Abstract_QEL_Program.h"

#include "qel/Environment.h"
#include "qel/KernelTerminal.h"
#include "qel/Logger.h"
#include "qel/XLibBase.h"

namespace qel {

Abstract_QEL_Program::~Abstract_QEL_Program() = default;

bool Abstract_QEL_Program::init(int argc, char **argv, char **envp)
{
    XLibBase::iniLibrary(argc, argv, envp);
    return true;
}

void Abstract_QEL_Program::showProgramHelp(int argc, char **argv, char **envp, const char *helpText)
{
    // Without a help text nothing is printed; otherwise a terminal is set up from the arguments
    // before printing.
    if (!helpText)
        return;
    int count = argc;
    KernelTerminal kernel(count, argv, envp, false);
    Logger::printToCout(helpText);
}

bool Abstract_QEL_Program::checkHelp(int argc, char **argv) { return checkArgsHelp(argc, argv); }

} // namespace qel
