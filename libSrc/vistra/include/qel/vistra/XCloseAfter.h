#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

class KernelGUI;

// Lets a demonstration or test run end on its own (tests, screenshots): with
// the key `closeAfterMs N`, every N ms it closes the active modal box, else
// every visible top-level window as a window manager would, with any menu of
// theirs still open (the window ends it), else a popup left alone. Repeating
// matters: closing a window may raise a question box, which the next round
// closes.
// With the key `closeWhenFile <path>` the rounds start once that file exists,
// so a test that watches the run closes it after the events it waits for,
// however slow the machine (the file is looked for every 50 ms).
// With the key `closeRounds N` the rounds stop after the N-th that closed a
// window: a run that must end by those closes alone (a close held under a
// menu and never made again leaves the run standing instead of being covered
// by the next round).
class VISTRA_EXPORT XCloseAfter
{
public:
    // For KernelGUIConfig::extraInitialization; does nothing without the key.
    static bool install(KernelGUI &kernel);
    // One round of closing, as the timer runs it; whether it closed a window
    // (not only a box or a menu).
    static bool closeStep();
};

} // namespace qel
