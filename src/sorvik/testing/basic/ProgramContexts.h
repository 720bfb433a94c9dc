#pragma once

#include "qel/XTree.h"

namespace qel {
class Kernel;
class KernelGUI;
} // namespace qel

namespace testSorvik {

// "apps.run": a test window that starts the program record typed into its
// form (a sample record of an in-house script to begin with).
int test_apps_run(qel::KernelGUI &kernel);
// "apps.edit": the program editor on a copy of the stored program list (the
// built-in list when it does not load); the list is saved again at quit.
//   [--menu]: instead the open-with submenu over a main window, on a sample
//   list in a temporary folder.
int test_apps_edit(qel::KernelGUI &kernel);
// "prog": write_read_programs; 0, or the process ends with 1 when the file
// cannot be written or read.
int test_prog(qel::Kernel &kernel);
// "xtree.writeReadTree2": the sample tree written to memory and read back,
// both dumped with their memory information.
int test_xtree_writeReadTree2(qel::Kernel &kernel);

// 334 program records with random names and paths from a generator in its
// fixed start state, written as a compressed tree file into a private
// temporary folder and read back; true when both MD5 sums agree. A file that
// cannot be written or read ends the process (exitApp, 1).
bool write_read_programs();
// "wetter", "temperatur", the subtree "bike" and "numbers", an int32 array of
// sampleNumbers elements (element i holds i * 100).
qel::XTree sample_tree();
constexpr std::uint64_t sampleNumbers = 5888888;

} // namespace testSorvik
