#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QPoint>

namespace qel {

// The content panel of every window and dialog: the root of the window's panel
// tree. With the toolbox debug flag on at construction, Ctrl+Alt+click makes
// the innermost panel under the pointer flicker red for a second.
class VISTRA_EXPORT XMainPanel : public XPanel
{
public:
    explicit XMainPanel(QLayout *layout);
    explicit XMainPanel(bool vertical);

    // The deepest panel below this one whose screen rectangle holds the point
    // (the later of overlapping siblings); this panel when none does.
    XPanel *getPanelByZOrder(const QPoint &global);
    // A repaint request for every widget below the panel.
    void refreshGUI();
    QString toString() const override;

private:
    void setupDebugMethods();
};

} // namespace qel
