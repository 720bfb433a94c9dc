#pragma once

#include "qel/BaseExport.h"

namespace qel {

// The program frame that main hands over to; the console frame and the GUI
// program frame derive from it.
class BASE_EXPORT Abstract_QEL_Program
{
public:
    virtual ~Abstract_QEL_Program();
    // Sets up the library's error-code table; true.
    virtual bool init(int argc, char **argv, char **envp);
    // The program's run; its exit code.
    virtual int mainMethod(int argc, char **argv, char **envp) = 0;
    // Prints the text on the console (a null text prints nothing).
    virtual void showProgramHelp(int argc, char **argv, char **envp, const char *helpText);
    // True when an argument (the program included) is "--help" in any case.
    static bool checkHelp(int argc, char **argv);

protected:
    Abstract_QEL_Program() = default;
};

} // namespace qel
