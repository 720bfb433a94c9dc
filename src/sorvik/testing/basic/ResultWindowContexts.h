#pragma once

namespace qel {
class KernelGUI;
} // namespace qel

namespace testSorvik {

// "result_full_Window": a content search of a folder, run before the window
// shows, in a result test window.  --open <folder> --find <query>
int test_result_full_Window(qel::KernelGUI &kernel);
// "result_scan_Window": the files of a folder the name filter keeps.
//   --dir <folder> [--sPattern *bla* --snPattern mist --flagTextFiles true]
int test_result_scan_Window(qel::KernelGUI &kernel);

} // namespace testSorvik
