#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XPanel.h"

#include <functional>
#include <vector>

namespace qel {

class XScrollArea;

// A vertical list of real widgets in a scroll area. The caller adds its
// widgets to panelChildren(); listenerViewChanged says when the visible part
// may have changed (after scrolling, throttled by setBetweenEvents, and 50 ms
// after a resize), and get_visible_components tells which widgets are visible,
// so that expensive content is loaded for the visible tiles only.
// GUI thread only.
class VISTRA_EXPORT XVScrollPanel : public XPanel
{
public:
    // A null inner panel: a new vertical one. The inner panel becomes the
    // scroll area's widget (and is owned by it).
    explicit XVScrollPanel(XPanel *inner = nullptr);
    ~XVScrollPanel() override;

    XPanel *panelChildren() { return panelInner; }
    const XPanel *panelChildren() const { return panelInner; }
    XScrollArea *scrollArea() const { return area; }

    // Every widget below the scroll area, in Qt's child order, that is shown
    // and not wholly clipped away by its ancestors: the visible tiles, and the
    // area's own viewport, bars and the inner panel when they show.
    std::vector<QWidget *> get_visible_components() const;

    void setBetweenEvents(unsigned ms);
    unsigned betweenEvents() const;
    // One-shot: at the next change of the vertical range the bar goes to its
    // start (first) or end (last); with both armed it ends at the start.
    void setFirstElementVisible() { flagFirstElementVisible = true; }
    void setLastElementVisible() { flagLastElementVisible = true; }
    XVScrollPanel *set_args(XGrowable growable);
    void set_no_frame_scroll_area();

    QString toString() const override;

    XEventListener<std::function<void()>> listenerViewChanged;

private:
    XScrollArea *area;
    bool flagLastElementVisible = false;
    bool flagFirstElementVisible = false;
    XPanel *panelInner;
};

} // namespace qel
