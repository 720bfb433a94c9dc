#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMouseEventListener.h"

#include <QRect>

namespace qel {

class XPanelOldSplit;

// The mouse input of a split panel's bar: drag moves the bar within the
// limits, a double click flips the orientation, the right button offers swap
// and flip in a context menu. GUI thread only.
class VISTRA_EXPORT SplitMouse : public XMouseEventListener
{
public:
    SplitMouse(XPanelOldSplit *panel, float percentMin, float percentMax);

    void mousePressLeft(const XMouseEvent &e) override;
    void mousePressRight(const XMouseEvent &e) override;
    void mouseReleaseLeft(const XMouseEvent &e) override;
    void mouseDragLeft(const XMouseEvent &e) override;
    void mouseEnter(const XEnterEvent &e) override;
    void mouseLeave(const XEnterEvent &e) override;
    void mouseDoubleClick(const XMouseEvent &e) override;

    // The drag step at a global position, as a left drag of the bar does it.
    void dragTo(const QPoint &global);

    float getPercentMin() const { return m_percentMin; }
    float getPercentMax() const { return m_percentMax; }
    void setPercentMin(float p) { m_percentMin = p; }
    void setPercentMax(float p) { m_percentMax = p; }

private:
    XPanelOldSplit *m_panel;
    float m_percentPressed = 50.0f;
    QRect m_rectPressed;
    float m_percentMin;
    float m_percentMax;
};

} // namespace qel
