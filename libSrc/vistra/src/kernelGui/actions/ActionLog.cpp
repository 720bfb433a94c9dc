/*
 * Ctrl+L action whose trigger only writes an info message to the log.
 */
#include "qel/vistra/ActionLog.h"

#include "qel/Logger.h"

#include <QKeySequence>

namespace qel {

ActionLog::ActionLog(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.window.toggle"), QKeySequence(Qt::CTRL | Qt::Key_L))
{
}

void ActionLog::doAction()
{
    logInfo("ActionLog::doAction, no log window to show");
}

} // namespace qel
