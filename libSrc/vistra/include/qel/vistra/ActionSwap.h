#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XAction.h"

namespace qel {

class XPanelOldSplit;

// Exchanges a split panel's two widgets.
class VISTRA_EXPORT ActionSwap : public XAction
{
public:
    ActionSwap(QObject *parent, const QString &text, XPanelOldSplit *panel);
    void doAction() override;

private:
    XPanelOldSplit *m_panel;
};

} // namespace qel
