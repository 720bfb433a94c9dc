/*
 * Top-level panel named "XMainPanel" with two whole-tree helpers. In debug mode, a Ctrl+Alt press
 * flashes the panel under the cursor. refreshGUI asks every widget in the hierarchy to repaint.
 */
#include "qel/vistra/XMainPanel.h"

#include "qel/Logger.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XTools.h"

#include <limits>

namespace qel {

namespace {

const QString kName = QStringLiteral("XMainPanel");
// Passed as the depth limit so the walks go to any depth.
const unsigned kNoDepthLimit = std::numeric_limits<unsigned>::max();

} // namespace

XMainPanel::XMainPanel(QLayout *layout) : XPanel(layout)
{
    setObjectName(kName);
    if (XTools::isDebug())
        setupDebugMethods();
}

XMainPanel::XMainPanel(bool vertical) : XPanel(vertical)
{
    setObjectName(kName);
    if (XTools::isDebug())
        setupDebugMethods();
}

void XMainPanel::setupDebugMethods()
{
    listenerMousePress += [this](const XMouseEvent &event) {
        if (!event.isControl() || !event.isAlt())
            return;
        XPanel *panel = getPanelByZOrder(event.posGlobal());
        // The main panel itself is never flashed.
        if (panel != this)
            panel->flickerBackround(colFlickerDebug, 1000);
    };
}

XPanel *XMainPanel::getPanelByZOrder(const QPoint &global)
{
    // Falls back to this panel when no other panel holds the point.
    XPanel *found = this;
    walkPanelHierarchy(
        0,
        [&found, global](XPanel *panel, unsigned) {
            // The last panel visited that contains the point is kept as the result.
            if (panel->containsPointGlobal(global))
                found = panel;
            return false;
        },
        kNoDepthLimit);
    return found;
}

void XMainPanel::refreshGUI()
{
    logTest("XContenPanel::refreshGUI");
    walkWidgetHierarchy(
        0,
        [](QWidget *widget, unsigned) {
            if (widget)
                widget->update();
            return false;
        },
        kNoDepthLimit);
}

QString XMainPanel::toString() const
{
    return kName;
}

} // namespace qel
