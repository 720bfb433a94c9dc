#include "qel/vistra/XStatsWindow.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"

namespace qel {

void XStatsWindow::toggle_show_stats()
{
    logDebug("XStatsWindow::toggle_show_stats, no statistics window in this build");
}

void XStatsWindow::setNodeVisibleFalse()
{
    KernelGUI *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel());
    XNode *tools = kernel && kernel->getNodeApp() ? kernel->getNodeXTools() : nullptr;
    if (!tools)
        return;
    for (XNode *child : tools->children_by_Type(QStringLiteral("XStatsWindow")))
        child->setBool(QStringLiteral("visible"), false);
}

void XStatsWindow::hideWin()
{
}

} // namespace qel
