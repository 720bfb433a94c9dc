/*
 * The divider bar between a split panel's two widgets: a panel that takes no focus, painted in the
 * split's splitter colour, that owns a SplitMouse and forwards its mouse, wheel and enter events
 * to it.
 */
#include "qel/vistra/Splitter.h"

#include "qel/vistra/SplitMouse.h"
#include "qel/vistra/XPanelOldSplit.h"

namespace qel {

Splitter::Splitter(XPanelOldSplit *panel, float percentMin, float percentMax)
    : XPanel(true), m_mouse(std::make_unique<SplitMouse>(panel, percentMin, percentMax))
{
    setFocusPolicy(Qt::NoFocus);
    setBackground(panel->colorSplitter());
    setAutoFillBackground(true);
    // The listeners hold the raw SplitMouse, owned by m_mouse for the bar's lifetime.
    SplitMouse *mouse = m_mouse.get();
    const auto onMouse = [mouse](const XMouseEvent &e) { mouse->doActionMouseEvent(e); };
    listenerMousePress += onMouse;
    listenerMouseDoubleClick += onMouse;
    listenerMouseMove += onMouse;
    listenerMouseRelease += onMouse;
    listenerMouseDrag += onMouse;
    listenerWheel += [mouse](const XWheelEvent &e) { mouse->doActionWheelEvent(e); };
    listenerEnter += [mouse](const XEnterEvent &e) { mouse->doActionEnterEvent(e); };
}

Splitter::~Splitter() = default;

} // namespace qel
