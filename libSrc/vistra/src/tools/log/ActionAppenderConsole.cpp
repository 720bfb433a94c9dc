/*
 * Defines a Ctrl+K action that switches the logger's console appender on or off each time it runs.
 */
#include "qel/vistra/ActionAppenderConsole.h"

#include "qel/Logger.h"

#include <QKeySequence>

namespace qel {

ActionAppenderConsole::ActionAppenderConsole(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.console"), QKeySequence(Qt::CTRL | Qt::Key_K))
{
}

void ActionAppenderConsole::doAction()
{
    Logger *logger = Logger::getLogger();
    logger->enableConsoleAppender(!logger->IsConsoleAppenderEnabled());
}

} // namespace qel
