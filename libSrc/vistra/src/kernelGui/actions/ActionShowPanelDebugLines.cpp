/*
 * Ctrl+Alt+P flips the process-wide flag that makes panels draw their debug frames. It sets the
 * frame colour to white under the dark style and to black otherwise.
 */
#include "qel/vistra/ActionShowPanelDebugLines.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XPanel.h"

#include <QColor>
#include <QKeySequence>

namespace qel {

ActionShowPanelDebugLines::ActionShowPanelDebugLines(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.win.panel.drawLines"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P))
{
}

void ActionShowPanelDebugLines::doAction()
{
    const bool on = !XPanel::atomicFlagDrawDebugRect.load();
    XPanel::atomicFlagDrawDebugRect.store(on);
    logTest("ActionShowPanelDebugLines::doAction, XPanel::atomicFlagDrawDebugRect:$", on ? 1 : 0);
    XPanel::colFrameDebug = KernelGUI::isQelStyleDark() ? QColor(Qt::white) : QColor(Qt::black);
    // Repaints all windows so the flipped flag shows at once.
    XMainWindow::refreshAllWindows();
}

} // namespace qel
