#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XWidget2D.h"

#include <functional>

namespace qel {

class XScrollPane;

// A painted widget whose content may be far larger than any widget: it reports
// its size in rows and columns (units of its own choice), paints only what
// starts at row getPosV() and column getPosH(), and leaves the two scroll bars
// to the XScrollPane that adopts it. A child whose size changes (new content,
// zoom, resize) calls updateScrollDimension() of its pane itself. A click or
// Tab gives it the keyboard focus.
class VISTRA_EXPORT BasicScrollChild : public XWidget2D
{
public:
    BasicScrollChild();
    ~BasicScrollChild() override;

    virtual int getRows() const = 0;
    virtual int getColumns() const = 0;
    // The rows that fit into the visible area; paging to the end and the
    // page keys use it.
    virtual unsigned getLinesPerClientRect() const;
    virtual XScrollPane *getScrollPane();
    // The pane's bar values; without a pane a WARN line and 0.
    virtual int getPosH() const;
    virtual int getPosV() const;

    // The Menu key asks for the child's menu, as the right button's press
    // does; the listener places it at the child's current entry. Without a
    // listener the request goes on to the parent.
    XEventListener<std::function<void()>> listenerMenuKey;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    // PageDown and PageUp move the pane's vertical bar by a page: the last
    // row on screen becomes the first, or the other way round. Other keys
    // go on to the parent.
    void keyPressEvent(QKeyEvent *e) override;

    friend class XScrollPane;
    // Set by the pane that adopts the child; the child does not own it.
    XScrollPane *scrollPane = nullptr;
};

} // namespace qel
