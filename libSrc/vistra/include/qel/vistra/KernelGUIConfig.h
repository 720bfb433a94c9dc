#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <functional>

namespace qel {

class KernelGUI;

// The static switches and hooks of a GUI run, set by the runtime and the program.
class VISTRA_EXPORT KernelGUIConfig
{
public:
    // CONSOLEONLY: the console path and the console form of the help.
    static bool flagConsoleOnly;
    // QELTESTING: only then may the command name any start context.
    static bool flagTesting;
    static bool flagLoggerExit;
    static bool flagLoggerApplicationQuit;
    // The start context the program runs ("app" in the main program).
    static QString mainMethod;
    // Called once with the new application object; the result is ignored.
    static std::function<bool(KernelGUI &)> extraInitialization;
    // Called, when set, once the program node is known (the translation table).
    static std::function<bool(KernelGUI &)> lang_ini;
    // Called, when set, before the start context; non-zero ends the process with it.
    static std::function<int(KernelGUI &)> callBackBeforeTest;
    static std::function<bool()> askShowConfigInfo;
};

} // namespace qel
