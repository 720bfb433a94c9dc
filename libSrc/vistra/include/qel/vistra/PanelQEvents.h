#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XFilterQEvents.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTypedComboBox.h"

#include <vector>

namespace qel {

class PE;
class XButton;
class XCheckBox;
class XVScrollPanel;

// The QEvent page of the control dialog: whether the application event filter
// logs, with or without the widget hierarchy, and its white or black list of
// event types, one row per known type. GUI thread only.
class VISTRA_EXPORT PanelQEvents : public XPanel
{
public:
    enum BW : int { WHITE = 0, BLACK = 1 };

    PanelQEvents();
    ~PanelQEvents() override;

    void setup();
    XFilterQEvents toFilter() const;
    // Ticks the rows of the filter's set (never clears one), the two boxes and the mode.
    void fromFilter(const XFilterQEvents &filter);

    QSize sizeHint() const override { return QSize(500, 180); }

    BW getMode() const { return mode; }
    const std::vector<PE *> &getRows() const { return rows; }
    XCheckBox *getEnable() const { return cbEnable; }
    XCheckBox *getTree() const { return cbTree; }
    XTypedComboBox<BW> *getModeBox() const { return comboMode; }
    XButton *getAll() const { return btAll; }
    XButton *getNone() const { return btNone; }
    XVScrollPanel *getScroll() const { return scroll; }

private:
    void onMode(BW newMode);
    void tickAll(bool on);

    BW mode = WHITE;
    std::vector<PE *> rows;
    XCheckBox *cbEnable = nullptr;
    XCheckBox *cbTree = nullptr;
    XTypedComboBox<BW> *comboMode = nullptr;
    XButton *btAll = nullptr;
    XButton *btNone = nullptr;
    XVScrollPanel *scroll = nullptr;
};

} // namespace qel
