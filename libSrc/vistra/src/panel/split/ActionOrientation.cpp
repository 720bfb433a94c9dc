/*
 * A menu action bound to an XPanelOldSplit; triggering it flips the panel between vertical and
 * horizontal split through setFlagVert, which also lays the panel out again.
 */
#include "qel/vistra/ActionOrientation.h"

#include "qel/Logger.h"
#include "qel/vistra/XPanelOldSplit.h"

namespace qel {

ActionOrientation::ActionOrientation(QObject *parent, const QString &text, XPanelOldSplit *panel)
    : XAction(parent, text, nullptr), m_panel(panel)
{
    setObjectName(QStringLiteral("qel.split.orientation"));
}

void ActionOrientation::doAction()
{
    logDebug("ActionOrientation::doAction");
    m_panel->setFlagVert(!m_panel->isFlagVert());
}

} // namespace qel
