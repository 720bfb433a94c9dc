#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

class XPanelOldSplit;

// Flips a split panel between side by side and one above the other.
class VISTRA_EXPORT ActionOrientation : public XAction
{
public:
    ActionOrientation(QObject *parent, const QString &text, XPanelOldSplit *panel);
    void doAction() override;

private:
    XPanelOldSplit *m_panel;
};

} // namespace qel
