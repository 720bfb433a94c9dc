#pragma once

#include "qel/Abstract_QEL_Program.h"
#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// The console program frame: main calls runStandard, which shows the help
// text (exit code 20) or runs the context named by the command through the
// console runner.
//
//   int main(int argc, char **argv, char **envp)
//   {
//       return qel::XProgramConsole::runStandard(argc, argv, envp, "qelvane", "app", nullptr);
//   }
class BASE_EXPORT XProgramConsole : public Abstract_QEL_Program
{
public:
    // The process-wide frame; the first call sets the company name, later
    // calls ignore theirs.
    static XProgramConsole &getInstance(const QString &companyName);
    bool init(int argc, char **argv, char **envp, const QString &mainMethodName);
    using Abstract_QEL_Program::init;
    int mainMethod(int argc, char **argv, char **envp) override;
    // The whole run of a console program; a null help text shows the default one.
    static int runStandard(int argc, char **argv, char **envp, const QString &companyName,
                           const QString &mainMethodName, const char *helpText);
    static const char *defaultHelpText();

private:
    XProgramConsole() = default;
};

} // namespace qel
