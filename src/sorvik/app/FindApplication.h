#pragma once

namespace qel {
class KernelGUI;
}

namespace sorvik {

// The start context "app": turns the running application object into the
// file-search program and runs its event loop.
class FindApplication
{
public:
    // 0 when another instance runs, 1 when the command-line keys are not
    // acceptable, else the result of the event loop.
    static int sorvik(qel::KernelGUI &kernel);

    // The key callback: the modifier combination of HotkeyCyclePreviews
    // cycles the previews of the main window holding the focus.
    static void on_key_pressed();
};

} // namespace sorvik
