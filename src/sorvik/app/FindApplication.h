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

    // The key callback: a key pressed with exactly the modifiers of
    // HotkeyCyclePreviews cycles the preview of the chooser in charge of the
    // focus widget, in the main window holding it.
    static void on_key_pressed();
};

} // namespace sorvik
