/*
 * A menu action bound to an XPanelOldSplit; triggering it swaps the panel's two content widgets
 * through swapWidgets.
 */
#include "qel/vistra/ActionSwap.h"

#include "qel/Logger.h"
#include "qel/vistra/XPanelOldSplit.h"

namespace qel {

ActionSwap::ActionSwap(QObject *parent, const QString &text, XPanelOldSplit *panel)
    : XAction(parent, text, nullptr), m_panel(panel)
{
    setObjectName(QStringLiteral("qel.swap"));
}

void ActionSwap::doAction()
{
    logDebug("ActionSwap::doAction");
    m_panel->swapWidgets();
}

} // namespace qel
