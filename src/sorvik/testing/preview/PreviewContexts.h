#pragma once

namespace qel {
class KernelGUI;
} // namespace qel

// One preview in a test window, on a file or folder named on the command
// line: "preview.ascii" (text, with the ruler switch), "preview.dir" (the
// folder preview with a panel showing its events), "preview.hex" (from the
// file or from a memory copy of it) and "preview.stats" (the statistics report).
namespace testSorvik {

int test_preview_ascii(qel::KernelGUI &kernel);
// Optional beside the must-have keys: --view thumbs|table, --deep (the
// recursive totals in the lower pane once the folder shows).
int test_preview_dir(qel::KernelGUI &kernel);
int test_preview_hex(qel::KernelGUI &kernel);
// Optional: --wordLen N (1: characters), --count N (rows, 0: all), --go
// (count at once), --rows (the details window's three search rows below).
int test_preview_stats(qel::KernelGUI &kernel);

} // namespace testSorvik
