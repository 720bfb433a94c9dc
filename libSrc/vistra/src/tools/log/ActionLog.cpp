/*
 * Defines a Ctrl+L action that shows or hides the log window. It does this only when a GUI
 * appender exists; otherwise it prints a notice to standard output.
 */
#include "qel/vistra/ActionLog.h"

#include "qel/Logger.h"
#include "qel/vistra/XLogWindow.h"

#include <QKeySequence>

namespace qel {

ActionLog::ActionLog(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.window.toggle"), QKeySequence(Qt::CTRL | Qt::Key_L))
{
}

void ActionLog::doAction()
{
    if (!Logger::getLogger()->hasAppenderGUI()) {
        Logger::printToCout("AppenderGui is not enabled!");
        return;
    }
    XLogWindow::showLog(!XLogWindow::isLogShown(), true);
}

} // namespace qel
