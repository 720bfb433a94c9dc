/*
 * A panel that places a BasicScrollChild beside its own vertical scroll bar, with a horizontal bar
 * and a fixed-width corner label in the row below. The child draws from the bars' values, read
 * through getPosH and getPosV; setupScrollChild links the child back to this pane and repaints it
 * whenever a bar moves. updateScrollDimension sets each bar's range to 0 .. count - 1 from the
 * child's getRows and getColumns, so it must run again whenever those counts change. The scroll
 * methods move the bars within their ranges and then ask the child to update.
 */
#include "qel/vistra/XScrollPane.h"

#include "qel/Logger.h"
#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XTools.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qel {

namespace {

// A bar maximum from a count of rows or columns: count - 1, but never below 0
// (a child without content must not be asked for row -1) and computed wide so
// INT_MIN or INT_MAX counts do not overflow.
int maximumFromCount(int count)
{
    return static_cast<int>(std::max<std::int64_t>(0, static_cast<std::int64_t>(count) - 1));
}

// Clamps in 64 bits before narrowing: value 2,147,483,650 with maximum 99 gives 99.
int clampToBar(std::int64_t value, const QScrollBar *bar)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, bar->minimum(), bar->maximum()));
}

} // namespace

XScrollPane::XScrollPane(BasicScrollChild *child) : XPanel(Qt::Vertical)
{
    if (XTools::isDebug())
        logDebug("XScrollPane::XScrollPane, sChild: '$'", XTools::toString(child));
    setSpacing(0);
    setMargins(0, 0, 0, 0);
    setBackground(Qt::blue);

    pan1 = createPanelHorizontal(true);
    pan1->setObjectName(QStringLiteral("pan1_of_XScrollPane"));
    pan1->setSpacing(0);
    pan1->setMargins(0, 0, 0, 0);

    scrollChild = pan1->add(child, true);

    barV = pan1->add(new QScrollBar(Qt::Vertical), false);
    barV->setObjectName(QStringLiteral("scrollBarV_of_pan1"));
    // These maxima of 1000 hold only until updateScrollDimension below replaces them with the
    // child's counts.
    barV->setMaximum(1000);
    barV->setValue(0);

    pan2 = createPanelHorizontal(false);
    pan2->setObjectName(QStringLiteral("pan2_of_XScrollPane"));
    pan2->setMargins(0, 0, 0, 0);
    pan2->setSpacing(0);

    barH = pan2->add(new QScrollBar(Qt::Horizontal), true);
    labelCorner = pan2->createLabel(QString());
    labelCorner->setMinimumWidth(15);
    labelCorner->setMaximumWidth(15);

    barH->setMaximum(1000);
    barH->setValue(0);
    barV->setValue(0);
    barV->setMinimum(0);
    barH->setMinimum(0);

    setupScrollChild();
    // The child's counts can be read here because setupScrollChild has already linked it to this
    // pane; XScrollImage's getRows, for one, needs that pane.
    XScrollPane::updateScrollDimension();

    pan1->setBackground(Qt::lightGray);
    pan2->setBackground(Qt::lightGray);
}

XScrollPane::~XScrollPane() = default;

void XScrollPane::setupScrollChild()
{
    scrollChild->scrollPane = this;
    // Both signals repaint, so a tracked drag can request two repaints per move; Qt merges
    // update() calls into one paint.
    auto repaint = [this] { scrollChild->update(); };
    connect(barV, &QScrollBar::sliderMoved, this, repaint);
    connect(barV, &QScrollBar::valueChanged, this, repaint);
    connect(barH, &QScrollBar::sliderMoved, this, repaint);
    connect(barH, &QScrollBar::valueChanged, this, repaint);
}

int XScrollPane::getPosH() const { return barH->value(); }

int XScrollPane::getPosV() const { return barV->value(); }

void XScrollPane::scrollRelative(int delta)
{
    // delta is in rows and the sum is clamped: value 5 with delta -10 gives 0.
    barV->setValue(clampToBar(static_cast<std::int64_t>(barV->value()) + delta, barV));
    scrollChild->updateWidget2D();
}

void XScrollPane::scrollToPos(int h, int v)
{
    // One coordinate out of range rejects the whole call, and neither bar moves.
    if (v < barV->minimum() || v > barV->maximum() || h < barH->minimum() || h > barH->maximum())
        return;
    barV->setValue(v);
    barH->setValue(h);
    scrollChild->updateWidget2D();
}

void XScrollPane::scrollToPos(SCROLL_POS pos)
{
    const std::int64_t max = barV->maximum();
    const std::int64_t lines = scrollChild->getLinesPerClientRect();
    // Example with maximum 100 and 20 lines per screen: END gives 100, END_HALF_PAGE 90, LAST_PAGE
    // 82. Any value not listed goes to the end.
    std::int64_t target = max;
    switch (pos) {
    case SCROLL_START:
        target = 0;
        break;
    case SCROLL_END:
        target = max;
        break;
    case SCROLL_END_HALF_PAGE:
        target = max - lines / 2;
        break;
    case SCROLL_LAST_PAGE:
        target = max + 2 - lines;
        break;
    }
    // Targets below 0 become 0, and none goes above the maximum.
    barV->setValue(target < 0 ? 0 : static_cast<int>(std::min(target, max)));
    scrollChild->updateWidget2D();
}

void XScrollPane::scrollToPosH(int h)
{
    // Out-of-range values are ignored and only logged in debug mode; unlike scrollRelative,
    // nothing is clamped.
    if (h >= barH->minimum() && h <= barH->maximum()) {
        barH->setValue(h);
        scrollChild->updateWidget2D();
    } else if (XTools::isDebug()) {
        logWarn("XScrollPane::scrollToPosH - index: [$] out of bounds [$ - $]", h, barH->minimum(), barH->maximum());
    }
}

void XScrollPane::scrollToPosV(int v)
{
    if (v >= barV->minimum() && v <= barV->maximum()) {
        barV->setValue(v);
        scrollChild->updateWidget2D();
    } else if (XTools::isDebug()) {
        logDebug("XScrollPane::scrollToPosV - index: [$] out of bounds [$ - $]", v, barV->minimum(), barV->maximum());
    }
}

int XScrollPane::scroll_page_step_v() const { return barV->pageStep(); }

void XScrollPane::set_scroll_page_step_v(int step) { barV->setPageStep(step); }

void XScrollPane::showScrollBarHorizontal(bool show)
{
    barH->setVisible(show);
    // The corner label goes with the bar, so the whole lower row can vanish.
    labelCorner->setVisible(show);
}

void XScrollPane::showScrollBarVertical(bool show)
{
    barV->setVisible(show);
    logDebug("XScrollPane::showScrollBarVertical, flag:$", show ? "true" : "false");
}

bool XScrollPane::isScrollBarHorizontalVisible() const { return barH->isVisible(); }

bool XScrollPane::isScrollBarVerticalVisible() const { return barV->isVisible(); }

void XScrollPane::updateScrollDimension()
{
    barV->setMinimum(0);
    barH->setMinimum(0);
    // A child with no rows gives maximum 0, so the bar keeps a single position.
    barV->setMaximum(maximumFromCount(scrollChild->getRows()));
    barH->setMaximum(maximumFromCount(scrollChild->getColumns()));
}

QString XScrollPane::toString() const { return QStringLiteral("XScrollPane"); }

} // namespace qel
