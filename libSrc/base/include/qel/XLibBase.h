#pragma once

#include "qel/BaseExport.h"

namespace qel {

// Start of the core library in a process: registers the framework error codes.
class BASE_EXPORT XLibBase
{
public:
    XLibBase() = delete;
    // Once per process; later calls do nothing. The arguments are not used.
    static void iniLibrary(int argc, char **argv, char **envp);
    static bool flagInitialized;
};

} // namespace qel
