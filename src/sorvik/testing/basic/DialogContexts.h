#pragma once

#include <QString>

#include <vector>

namespace qel {
class KernelGUI;
} // namespace qel

namespace testSorvik {

// "dia.config": the settings dialog on the record kept in the node "cfg" of
// the context's test node; a confirmed record is written back there.
//   [--tab N]: the dialog opens on tab N (0 General, 1 Tree, 2 Filter, 3 Text View).
int test_dia_config(qel::KernelGUI &kernel);
// "dia.showFirstMessage": the first-start dialog in German; logs
// "sLang:CANCEL" or "sLang:OK, return:<code>" / "sLang:OK_SAVE, return:<code>".
int test_dia_showFirstMessage(qel::KernelGUI &kernel);
// "dia.editHist": the search-history editor on sample_history(); a confirmed
// dialog logs its texts, one line each.
int test_dia_editHist(qel::KernelGUI &kernel);
// "dirInfo": a timed recursive scan of --open and a timed copy of its result.
int test_dirInfo(qel::KernelGUI &kernel);

// The eight texts "dia.editHist" starts with.
std::vector<QString> sample_history();

} // namespace testSorvik
