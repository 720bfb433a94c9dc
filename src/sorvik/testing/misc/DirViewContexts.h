#pragma once

#include <vector>

class QTreeView;

namespace qel {
class KernelGUI;
} // namespace qel

namespace testSorvik {

// "qtreeViewDirs": a plain Qt tree over the file system model, name column only.
int test_qtreeViewDirs(qel::KernelGUI &kernel);
// "testThumbs --open DIR": the thumbnail grid of one folder with its own loader.
int test_thumbs(qel::KernelGUI &kernel);

// Hides the given header sections and then the header. A list as long as the
// header or longer would leave nothing to show: it is logged and nothing changes.
void hide_header_sections(QTreeView *view, const std::vector<int> &sections);

} // namespace testSorvik
