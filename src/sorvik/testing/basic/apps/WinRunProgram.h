#pragma once

#include "qel/vistra/XTestWindow.h"

namespace qel {
class XButton;
} // namespace qel

namespace sorvik {
class PanelProgram;
} // namespace sorvik

namespace testSorvik {

// A test window for one program record: the record's form, "exec" that starts
// the record as typed, and "End". What the launcher does is logged; the
// window shows no program output of its own.
class WinRunProgram : public qel::XTestWindow
{
public:
    using qel::XTestWindow::XTestWindow;
    ~WinRunProgram() override;

    // Builds the content once; call after the standard set-up.
    void setup();
    // Logs, switches the process class's trace on and starts the record of
    // the form (its G_ variables set from the form's path).
    void on_exec();

    sorvik::PanelProgram *panel = nullptr;
    qel::XButton *buttonExec = nullptr;
    qel::XButton *buttonEnd = nullptr;
};

} // namespace testSorvik
