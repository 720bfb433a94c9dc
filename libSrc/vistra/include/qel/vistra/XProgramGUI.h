#pragma once

#include "qel/Abstract_QEL_Program.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

// The program object of a GUI program: library set-up and the help box.
class VISTRA_EXPORT XProgramGUI : public Abstract_QEL_Program
{
public:
    ~XProgramGUI() override;
    bool init(int argc, char **argv, char **envp) override;
    int mainMethod(int argc, char **argv, char **envp) override = 0;
    // Shows the text in a "Help Parameter" box, or on the console with CONSOLEONLY.
    void showProgramHelp(int argc, char **argv, char **envp, const char *helpText) override;
};

} // namespace qel
