/*
 * Defines an action with no default shortcut that empties the log window's message list.
 */
#include "qel/vistra/ActionLogClearMessages.h"

#include "qel/vistra/XLogWindow.h"

#include <QKeySequence>

namespace qel {

ActionLogClearMessages::ActionLogClearMessages(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.clear"), QKeySequence())
{
}

void ActionLogClearMessages::doAction()
{
    XLogWindow::clearMessages();
}

} // namespace qel
