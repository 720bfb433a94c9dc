/*
 * Builds the log panel and maps a level index to its filter check box: 0 is fatal and 11 is the
 * Qt-event box. Any other index gives nullptr.
 */
#include "qel/vistra/ContentLogPanel.h"

namespace qel {

ContentLogPanel::ContentLogPanel() : XMainPanel(true) { }

ContentLogPanel::~ContentLogPanel() = default;

XCheckBox *ContentLogPanel::levelBox(int index) const
{
    XCheckBox *const boxes[] = {cbFatal, cbError, cbWarning, cbInfo, cbDebug, cbTest, cbCommand, cbSend, cbReceive,
        cbState, cbDestruct, cbQEvent};
    if (index < 0 || index >= static_cast<int>(sizeof(boxes) / sizeof(boxes[0])))
        return nullptr;
    return boxes[index];
}

} // namespace qel
