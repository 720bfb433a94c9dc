#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

#include <QString>

class QScrollBar;

namespace qel {

class BasicScrollChild;
class XLabel;

enum SCROLL_POS { SCROLL_START = 0, SCROLL_END = 1, SCROLL_END_HALF_PAGE = 2, SCROLL_LAST_PAGE = 3 };

// A panel around one painted child with its own two scroll bars and a corner
// label. The bars' ranges come from the child's rows and columns and never go
// below 0..0, so the child never sees a negative position; every bar change
// repaints the child. Bar values are ints: content of up to INT_MAX rows or
// columns scrolls with one widget, the child choosing units that fit.
class VISTRA_EXPORT XScrollPane : public XPanel
{
public:
    // The child becomes a child of the pane's upper row; a null child is fatal.
    explicit XScrollPane(BasicScrollChild *child);
    ~XScrollPane() override;

    int getPosH() const;
    int getPosV() const;

    // The vertical bar moves by delta, clamped to its range.
    void scrollRelative(int delta);
    // Both bars, only when both values lie within their ranges.
    void scrollToPos(int h, int v);
    void scrollToPos(SCROLL_POS pos);
    void scrollToPosH(int h);
    void scrollToPosV(int v);

    int scroll_page_step_v() const;
    void set_scroll_page_step_v(int step);

    void showScrollBarHorizontal(bool show);
    void showScrollBarVertical(bool show);
    bool isScrollBarHorizontalVisible() const;
    bool isScrollBarVerticalVisible() const;
    void setCheckScrollBarVisibilty(bool check) { flagCheckScrollBarVisibility = check; }
    bool isCheckScrollBarVisibilty() const { return flagCheckScrollBarVisibility; }

    // The ranges again from the child's rows and columns.
    virtual void updateScrollDimension();

    QString toString() const override;

    QScrollBar *scrollBarV() const { return barV; }
    QScrollBar *scrollBarH() const { return barH; }
    XLabel *cornerLabel() const { return labelCorner; }
    BasicScrollChild *child() const { return scrollChild; }

protected:
    void setupScrollChild();

private:
    QScrollBar *barV = nullptr;
    QScrollBar *barH = nullptr;
    XLabel *labelCorner = nullptr;
    XPanel *pan1 = nullptr;
    XPanel *pan2 = nullptr;
    bool flagCheckScrollBarVisibility = false;
    BasicScrollChild *scrollChild = nullptr;
};

} // namespace qel
