/*
 * Defines a Ctrl+Space action that toggles the log window between paused and running each time it
 * fires.
 */
#include "qel/vistra/ActionPauseLogGuiAppender.h"

#include "qel/vistra/XLogWindow.h"

#include <QKeySequence>

namespace qel {

ActionPauseLogGuiAppender::ActionPauseLogGuiAppender(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.window.pause"), QKeySequence(Qt::CTRL | Qt::Key_Space))
{
}

void ActionPauseLogGuiAppender::doAction()
{
    XLogWindow::setPause(!XLogWindow::isPause());
}

} // namespace qel
