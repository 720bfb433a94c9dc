#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMainPanel.h"

namespace qel {

class XButton;
class XCheckBox;
class XComboBox;
class XLineEdit;

// The log window's central panel and the table of its controls, filled by the
// window's constructor. `buttonExit` and `buttonQuit` stay null unless the
// runtime asks for them.
class VISTRA_EXPORT ContentLogPanel : public XMainPanel
{
public:
    ContentLogPanel();
    ~ContentLogPanel() override;

    XCheckBox *cbFatal = nullptr;
    XCheckBox *cbError = nullptr;
    XCheckBox *cbWarning = nullptr;
    XCheckBox *cbInfo = nullptr;
    XCheckBox *cbDebug = nullptr;
    XCheckBox *cbTest = nullptr;
    XCheckBox *cbCommand = nullptr;
    XCheckBox *cbSend = nullptr;
    XCheckBox *cbReceive = nullptr;
    XCheckBox *cbState = nullptr;
    XCheckBox *cbDestruct = nullptr;
    XCheckBox *cbQEvent = nullptr;
    XButton *buttonAlwaysOnTop = nullptr;
    XButton *buttonPause = nullptr;
    XButton *buttonCopyAll = nullptr;
    XButton *buttonCopySel = nullptr;
    XButton *buttonExit = nullptr;
    XButton *buttonQuit = nullptr;
    XLineEdit *editDeltaOne = nullptr;
    XLineEdit *editDeltaAll = nullptr;
    XComboBox *comboTimeFormat = nullptr;
    XComboBox *comboSecondFormat = nullptr;

    // The twelve level boxes in the order of the members above.
    XCheckBox *levelBox(int index) const;
};

} // namespace qel
