#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

// The GUI library's run-time registration, done once per process.
class VISTRA_EXPORT XLibVistra
{
public:
    // Registers the framework error 200 "KernelGUI not running".
    static void iniLibrary(int argc, char **argv, char **envp);
    static bool isInitialized();
};

} // namespace qel
