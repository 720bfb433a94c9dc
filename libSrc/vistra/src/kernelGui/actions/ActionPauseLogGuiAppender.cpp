/*
 * Ctrl+Space action whose trigger only writes an info message to the log.
 */
#include "qel/vistra/ActionPauseLogGuiAppender.h"

#include "qel/Logger.h"

#include <QKeySequence>

namespace qel {

ActionPauseLogGuiAppender::ActionPauseLogGuiAppender(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.window.pause"), QKeySequence(Qt::CTRL | Qt::Key_Space))
{
}

void ActionPauseLogGuiAppender::doAction()
{
    logInfo("ActionPauseLogGuiAppender::doAction, no log window to pause");
}

} // namespace qel
