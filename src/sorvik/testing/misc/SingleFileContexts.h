#pragma once

namespace qel {
class KernelGUI;
} // namespace qel

namespace testSorvik {

// One program or framework window on its own, without the main window.
// "winLang --file X [--sample] [--focusRow N]": the language editor.
int test_WinLang(qel::KernelGUI &kernel);
// "winProperties --file PATH [--all] [--go]": the properties window of a file.
int test_winProperties(qel::KernelGUI &kernel);
// "winView --file PATH [--find TERM] [--stats true] [--tab NAME] [--layer2 TERM] [--menu]".
int test_winView(qel::KernelGUI &kernel);
// "misc.showShelp": the English help page.
int test_showShelp(qel::KernelGUI &kernel);

} // namespace testSorvik
