#include "qel/vistra/XStatsWindow.h"

#include "qel/Logger.h"

namespace qel {

void XStatsWindow::toggle_show_stats()
{
    logDebug("XStatsWindow::toggle_show_stats, no statistics window in this build");
}

} // namespace qel
