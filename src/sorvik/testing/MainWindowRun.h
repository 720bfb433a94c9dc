#pragma once

namespace qel {
class KernelGUI;
}

namespace sorvik {

// The end of the contexts that show main windows: with --closeAfterMs <n>
// every open popup and visible window is closed n ms after the start; the
// tray goes before the program ends.
class MainWindowRun
{
public:
    // Runs the event loop and returns its exit code.
    static int exec(qel::KernelGUI &kernel);
};

} // namespace sorvik
