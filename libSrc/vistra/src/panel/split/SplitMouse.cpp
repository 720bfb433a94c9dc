/*
 * Handles mouse input on the divider bar of an XPanelOldSplit. A left press records the panel's
 * rect and split percent, and each drag step turns the mouse delta into a new percent and reports
 * it, with any limit hit, through the panel's listenerSplit. A double click flips the orientation,
 * enter and leave change cursor and bar colour, and a right press opens a menu with swap and
 * orientation actions.
 */
#include "qel/vistra/SplitMouse.h"

#include "qel/Logger.h"
#include "qel/vistra/ActionOrientation.h"
#include "qel/vistra/ActionSwap.h"
#include "qel/vistra/SplitLayout.h"
#include "qel/vistra/Splitter.h"
#include "qel/vistra/XEnterEvent.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanelOldSplit.h"

#include <QMenu>

#include <algorithm>

namespace qel {

SplitMouse::SplitMouse(XPanelOldSplit *panel, float percentMin, float percentMax)
    : m_panel(panel), m_percentMin(percentMin), m_percentMax(percentMax)
{
}

void SplitMouse::mousePressLeft(const XMouseEvent &)
{
    m_panel->mouseDelta().reset();
    // The pressed percent and rect are the base that every drag step is measured against.
    m_percentPressed = m_panel->getPercentDevider();
    m_rectPressed = m_panel->rect();
}

void SplitMouse::mouseReleaseLeft(const XMouseEvent &) {}

void SplitMouse::mouseDragLeft(const XMouseEvent &e) { dragTo(e.posGlobal()); }

void SplitMouse::dragTo(const QPoint &global)
{
    XMouseDelta &delta = m_panel->mouseDelta();
    delta.fromPoint(global, XMouseDelta::DELTA_XY);
    const int thickness = m_panel->getDimDevider();
    const bool vert = m_panel->isFlagVert();
    // right minus left is width minus 1, so extent + 1 below is width minus bar: width 410, bar 10
    // gives 400, and dx 40 adds 10 percent to the pressed 25, giving 35.
    const int extent = vert ? m_rectPressed.right() - m_rectPressed.left() - thickness
                            : m_rectPressed.bottom() - m_rectPressed.top() - thickness;
    const int moved = vert ? delta.dx : delta.dy;
    const float p = static_cast<float>(moved) / static_cast<float>(extent + 1) * 100.0f + m_percentPressed;
    XSplitPanelEvent::LIMITS limits = XSplitPanelEvent::AREA_NEUTRAL;
    float reported = p;
    // Out of range the layout is not changed: the bar stays at its last placing while the clamped
    // value and the limit are reported.
    if (p < m_percentMin) {
        reported = m_percentMin;
        limits = XSplitPanelEvent::MIN_REACHED;
    } else if (p > m_percentMax) {
        reported = m_percentMax;
        limits = XSplitPanelEvent::MAX_REACHED;
    } else {
        m_panel->getSplitLayout()->setPercent(std::clamp(p, m_percentMin, m_percentMax));
        m_panel->relayout();
    }
    m_panel->listenerSplit.fire(XSplitPanelEvent(m_panel, reported, limits));
}

void SplitMouse::mouseDoubleClick(const XMouseEvent &)
{
    logDebug("SplitMouse::mouseDoubleClick, vert:$", m_panel->isFlagVert() ? "true" : "false");
    m_panel->setFlagVert(!m_panel->isFlagVert());
}

void SplitMouse::mouseEnter(const XEnterEvent &)
{
    if (Splitter *bar = m_panel->getSplitter()) {
        // A vertical split puts the widgets side by side, so the bar is dragged sideways.
        bar->setCursor(m_panel->isFlagVert() ? Qt::SplitHCursor : Qt::SplitVCursor);
        bar->setBackground(m_panel->colorHighlightSplitter());
    }
    m_panel->update();
}

void SplitMouse::mouseLeave(const XEnterEvent &)
{
    if (Splitter *bar = m_panel->getSplitter()) {
        bar->setCursor(Qt::ArrowCursor);
        bar->setBackground(m_panel->colorSplitter());
    }
    m_panel->update();
}

void SplitMouse::mousePressRight(const XMouseEvent &e)
{
    logDebug("context menu");
    {
        // Menu and actions live on the stack; exec runs a nested loop, so they stay alive until
        // the menu closes, and the block ends them before the last log.
        QMenu menu;
        ActionSwap swap(&menu, QStringLiteral("swap views"), m_panel);
        ActionOrientation orientation(&menu, QStringLiteral("swap vert/horz"), m_panel);
        menu.addAction(&swap);
        menu.addSeparator();
        menu.addAction(&orientation);
        XNestedLoop::exec(menu, e.posGlobal(), m_panel);
    }
    logDebug("MouseSplitContext::~mouseContextMenu");
}

} // namespace qel
