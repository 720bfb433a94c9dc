#pragma once

#include "qel/vistra/XDialog.h"
#include "qel/vistra/XMainWindow.h"

#include "kit/gui/WhenShown.h"

namespace qel {
class XNode;
}

// The program node every test of this executable runs with (closing a main
// window writes tool state below it); made once, before the first test.
qel::XNode *programNode();

// Windows that open the protected state hooks to the tests and count them.
struct TestMainWindow : qel::XMainWindow
{
    using qel::AbstractWindow::getCreateNodeConfigWin;
    using qel::AbstractWindow::restoreStateFromXml;
    using qel::AbstractWindow::saveStateToXml;
    int restored = 0;
    int saved = 0;
    qel::XNode *restoredNode = reinterpret_cast<qel::XNode *>(1);

protected:
    void restore_state(qel::XNode *node) override
    {
        ++restored;
        restoredNode = node;
    }
    void save_state(qel::XNode *) override { ++saved; }
};

struct TestDialog : qel::XDialog
{
};

using kit::whenModal;
using kit::whenPopup;
using kit::whenShown;
