#pragma once

namespace qel {
class KernelGUI;
} // namespace qel

namespace sorvik {

// The open-with submenu over a main window on a sample program list in a
// temporary folder (the "--menu" view of "apps.edit"); the event loop's result.
int apps_menu_demo(qel::KernelGUI &kernel);

} // namespace sorvik
