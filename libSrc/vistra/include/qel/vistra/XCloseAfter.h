#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

class KernelGUI;

// Lets a demonstration or test run end on its own (tests, screenshots): with
// the key `closeAfterMs N`, every N ms it closes the open popup, else the
// active modal box, else every visible top-level window. Repeating matters:
// closing a window may raise a question box, which the next round closes.
class VISTRA_EXPORT XCloseAfter
{
public:
    // For KernelGUIConfig::extraInitialization; does nothing without the key.
    static bool install(KernelGUI &kernel);
    // One round of closing, as the timer runs it.
    static void closeStep();
};

} // namespace qel
