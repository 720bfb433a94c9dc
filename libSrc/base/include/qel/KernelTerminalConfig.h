#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// Switches of the console runner, written by the console program frame.
class BASE_EXPORT KernelTerminalConfig
{
public:
    KernelTerminalConfig() = delete;
    // Set: the command line's command names the context; otherwise mainMethod does.
    static bool flagTesting;
    static QString mainMethod;
    // Cleared: the runner releases the console window first.
    static bool flagWindowsConsole;
};

} // namespace qel
