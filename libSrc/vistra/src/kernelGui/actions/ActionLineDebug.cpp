/*
 * Ctrl+D writes a separator line at command log level. It is numbered by a counter that starts at
 * 1 and is shared by all instances in the process.
 */
#include "qel/vistra/ActionLineDebug.h"

#include "qel/Logger.h"

#include <QKeySequence>

#include <atomic>

namespace qel {

namespace {
std::atomic<unsigned> counter{0};
} // namespace

ActionLineDebug::ActionLineDebug(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.line.debug"), QKeySequence(Qt::CTRL | Qt::Key_D))
{
}

void ActionLineDebug::doAction()
{
    detail::logAt(LOG_LEVEL_COMMAND, 0,
        "-------------------------[ command 'debug line' $ ]---------------------------------", ++counter);
}

} // namespace qel
