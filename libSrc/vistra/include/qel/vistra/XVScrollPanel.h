#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XPanel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

    // Adds `count` widgets made by `make(i)`, i counting from 0, to the inner
    // panel after the ones it holds or is still making. When no fill runs, the
    // widgets that fill the view are made at once; the rest follow in parts
    // from the event loop, each a few milliseconds long, so that a list of any
    // length shows its first widgets at once and the GUI thread keeps
    // answering meanwhile. A null widget is skipped. clear_widgets or the
    // panel's end drops the widgets not yet made. listenerFilled fires each
    // time the last widget asked for is in place.
    void add_in_parts(std::size_t count, std::function<QWidget *(std::size_t)> make);
    // Drops an unfinished fill and deletes every widget of the inner panel.
    // (At the panel's end a long list leaves the window at once and its
    // widgets are deleted afterwards, in parts from the event loop.)
    void clear_widgets();
    bool is_filling() const { return static_cast<bool>(fill); }

    XEventListener<std::function<void()>> listenerViewChanged;
    XEventListener<std::function<void()>> listenerFilled;

private:
    struct Fill;
    void add_part(std::uint64_t generation, bool first);

    std::unique_ptr<Fill> fill; // null while no fill runs
    std::uint64_t fillGeneration = 0;
    XScrollArea *area;
    bool flagLastElementVisible = false;
    bool flagFirstElementVisible = false;
    XPanel *panelInner;
};

} // namespace qel
