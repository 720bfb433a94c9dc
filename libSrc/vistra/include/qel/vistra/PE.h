#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QString>

namespace qel {

class XCheckBox;

// One row of the control dialog's QEvent page: a Qt event type with its
// white-list and black-list boxes. GUI thread only.
class VISTRA_EXPORT PE : public XPanel
{
public:
    PE();
    ~PE() override;

    void setup(int type, const QString &name);

    int getType() const { return type; }
    XCheckBox *getWhite() const { return cbWhite; }
    XCheckBox *getBlack() const { return cbBlack; }
    // The box of the list mode (0 white, 1 black).
    XCheckBox *getBox(int mode) const { return mode == 0 ? cbWhite : cbBlack; }

private:
    int type = 0;
    XCheckBox *cbWhite = nullptr;
    XCheckBox *cbBlack = nullptr;
};

} // namespace qel
