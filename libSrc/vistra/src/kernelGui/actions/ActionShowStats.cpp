/*
 * Ctrl+P logs a line and toggles the statistics window between shown and hidden.
 */
#include "qel/vistra/ActionShowStats.h"

#include "qel/Logger.h"
#include "qel/vistra/XStatsWindow.h"

#include <QKeySequence>

namespace qel {

ActionShowStats::ActionShowStats(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.stats"), QKeySequence(Qt::CTRL | Qt::Key_P))
{
}

void ActionShowStats::doAction()
{
    logDebug("Profile - Time - Statistics");
    XStatsWindow::toggle_show_stats();
}

} // namespace qel
