#pragma once

#include "qel/vistra/XTestWindow.h"

namespace qel {
class XLabel;
} // namespace qel

namespace sorvik {
class PanelResults;
} // namespace sorvik

namespace testSorvik {
namespace pdScan {

// The result panel of a name-only search in a test window, with a status row;
// what the user selects, double-clicks or asks a context menu for is logged.
class WinResult : public qel::XTestWindow
{
public:
    using qel::XTestWindow::XTestWindow;
    ~WinResult() override;

    void setup(bool fullMode);

    sorvik::PanelResults *panel = nullptr;
    qel::XLabel *status = nullptr;
};

} // namespace pdScan
} // namespace testSorvik
