/*
 * Action with an empty key sequence, so it has no shortcut; triggering it only writes an info
 * message.
 */
#include "qel/vistra/ActionLogClearMessages.h"

#include "qel/Logger.h"

#include <QKeySequence>

namespace qel {

ActionLogClearMessages::ActionLogClearMessages(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.clear"), QKeySequence())
{
}

void ActionLogClearMessages::doAction()
{
    logInfo("ActionLogClearMessages::doAction, no log window to clear");
}

} // namespace qel
