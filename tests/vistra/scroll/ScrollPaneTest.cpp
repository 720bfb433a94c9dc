/*
 * Tests the scroll pane's layout, bar ranges and scroll calls against a stub child that reports
 * whatever row, column and page counts a test sets. The stub counts updateWidget2D requests and
 * paints, so each test can tell whether a scroll call acted, was refused, or reached the screen.
 * The Pane helper sets the counts and then calls updateScrollDimension, because the bars follow
 * the child only when they are measured. The cases cover the edges of int (zero, negative,
 * INT_MIN, INT_MAX), the debug-flag logging, and a billion-row content shown in a widget under 200
 * pixels tall.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Rows, columns and lines per page as the test sets them; counts the
// repaint requests and paints, and records the position of the last paint.
class Child : public qel::BasicScrollChild
{
public:
    int rows = 10;
    int columns = 10;
    unsigned lines = 1;
    int requests = 0;
    int paints = 0;
    // Stays −1 until the first paint, so a test can tell "never painted" from "painted at row 0".
    int paintedV = -1;

    int getRows() const override { return rows; }
    int getColumns() const override { return columns; }
    unsigned getLinesPerClientRect() const override { return lines; }
    void updateWidget2D() override
    {
        ++requests;
        // Forwards to the base class after counting, so the real repaint still happens.
        qel::BasicScrollChild::updateWidget2D();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        paintedV = getPosV();
        // Row getPosV() + y at pixel y: a red line at each multiple of 100.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // long long keeps top + height() from overflowing when the position is near INT_MAX.
        const long long top = paintedV;
        // Starts at the first multiple of 100 at or below the bottom of the view: top 250 gives
        // 250 + (100 − 50) % 100 = 300, drawn at y 50, while top 300 adds 0 and draws at y 0.
        for (long long row = top + (100 - top % 100) % 100; row < top + height(); row += 100)
            p.fillRect(0, static_cast<int>(row - top), width(), 1, Qt::red);
    }
};

struct Pane
{
    // Declared before the pane so that it exists when the pane is constructed around it.
    Child *child = new Child;
    qel::XScrollPane pane{child};

    explicit Pane(int rows = 10, int columns = 10)
    {
        child->rows = rows;
        child->columns = columns;
        pane.updateScrollDimension();
    }
    QScrollBar *v() const { return pane.scrollBarV(); }
    QScrollBar *h() const { return pane.scrollBarH(); }
};

TEST(XScrollPane, BuildsTheRowsAroundTheChild)
{
    Pane p;
    EXPECT_EQ(p.child->getScrollPane(), &p.pane);
    auto *pan1 = p.pane.findChild<qel::XPanel *>(QStringLiteral("pan1_of_XScrollPane"));
    auto *pan2 = p.pane.findChild<qel::XPanel *>(QStringLiteral("pan2_of_XScrollPane"));
    ASSERT_TRUE(pan1 && pan2);
    EXPECT_EQ(p.child->parentWidget(), pan1);
    EXPECT_EQ(pan1->indexOfWidget(p.child), 0);
    EXPECT_EQ(pan1->indexOfWidget(p.v()), 1) << "the vertical bar stands right of the child";
    EXPECT_EQ(p.v()->objectName(), QStringLiteral("scrollBarV_of_pan1"));
    EXPECT_EQ(pan2->indexOfWidget(p.h()), 0);
    EXPECT_EQ(pan2->indexOfWidget(p.pane.cornerLabel()), 1);
    EXPECT_EQ(p.pane.cornerLabel()->minimumWidth(), 15);
    EXPECT_EQ(p.pane.cornerLabel()->maximumWidth(), 15);
    EXPECT_EQ(p.pane.toString(), QStringLiteral("XScrollPane"));
    EXPECT_FALSE(p.pane.isCheckScrollBarVisibilty());
    p.pane.setCheckScrollBarVisibilty(true);
    EXPECT_TRUE(p.pane.isCheckScrollBarVisibilty());
}

TEST(XScrollPane, RangesFollowTheChildAndNeverGoNegative)
{
    struct Case
    {
        int rows, columns, maxV, maxH;
    };
    // Each maximum is count − 1; zero, negative and INT_MIN counts clamp to 0, and INT_MAX gives
    // INT_MAX − 1 without wrapping.
    const Case cases[] = {
        {100, 40, 99, 39},
        {1, 1, 0, 0},
        {0, 0, 0, 0},
        {-5, INT_MIN, 0, 0},
        {INT_MAX, 1000000000, INT_MAX - 1, 999999999},
    };
    for (const Case &c : cases) {
        Pane p(c.rows, c.columns);
        EXPECT_EQ(p.v()->minimum(), 0) << c.rows;
        EXPECT_EQ(p.v()->maximum(), c.maxV) << c.rows;
        EXPECT_EQ(p.h()->minimum(), 0) << c.columns;
        EXPECT_EQ(p.h()->maximum(), c.maxH) << c.columns;
        EXPECT_EQ(p.child->getPosV(), 0);
        EXPECT_EQ(p.child->getPosH(), 0);
    }
}

TEST(XScrollPane, ScrollToPositionOnlyWhenBothLieInRange)
{
    Pane p;
    // Arguments are (horizontal, vertical); with 10 rows and 10 columns both ranges are 0–9.
    p.pane.scrollToPos(5, 7);
    EXPECT_EQ(p.pane.getPosV(), 7);
    EXPECT_EQ(p.pane.getPosH(), 5);
    EXPECT_EQ(p.child->requests, 1);
    // Each point has one coordinate out of range, so the call is refused as a whole even though
    // the other coordinate would fit.
    for (const QPoint hv : {QPoint(5, 12), QPoint(12, 5), QPoint(-1, 3), QPoint(3, -1)}) {
        p.pane.scrollToPos(hv.x(), hv.y());
        EXPECT_EQ(p.pane.getPosV(), 7) << hv.x() << "," << hv.y();
        EXPECT_EQ(p.pane.getPosH(), 5);
    }
    EXPECT_EQ(p.child->requests, 1) << "nothing at all when out of range";
    p.pane.scrollToPos(9, 0);
    EXPECT_EQ(p.pane.getPosH(), 9);
    EXPECT_EQ(p.pane.getPosV(), 0);
}

TEST(XScrollPane, ScrollToNamedPositionsMovesOnlyTheVerticalBar)
{
    struct Case
    {
        int rows;
        unsigned lines;
        qel::SCROLL_POS pos;
        int expected;
    };
    // The last page starts at max + 2 − lines: 99 + 2 − 20 = 81, while 5 + 2 − 20 is negative and
    // clamps to 0. With one line, 99 + 2 − 1 = 100 clamps to 99. For 100 rows and 5 lines, the end
    // half page is 97.
    const Case cases[] = {
        {100, 20, qel::SCROLL_LAST_PAGE, 81},
        {6, 20, qel::SCROLL_LAST_PAGE, 0},
        {100, 5, qel::SCROLL_END_HALF_PAGE, 97},
        {100, 1, qel::SCROLL_LAST_PAGE, 99},
        {100, 5, qel::SCROLL_END, 99},
        {100, 5, qel::SCROLL_START, 0},
        {0, 5, qel::SCROLL_END, 0},
        // The far end of int: max + 2 - L must not wrap to a negative target.
        {INT_MAX, 1, qel::SCROLL_LAST_PAGE, INT_MAX - 1},
        {INT_MAX, 0, qel::SCROLL_LAST_PAGE, INT_MAX - 1},
    };
    for (const Case &c : cases) {
        Pane p(c.rows, 50);
        p.child->lines = c.lines;
        // The horizontal bar is set first and checked afterwards, to show that named positions
        // leave it alone.
        p.pane.scrollToPosH(30);
        // Starting at 50 when there is room makes a move to the start or end visible.
        p.pane.scrollToPosV(c.rows > 50 ? 50 : 0);
        p.pane.scrollToPos(c.pos);
        EXPECT_EQ(p.pane.getPosV(), c.expected) << c.rows << " " << c.lines << " " << c.pos;
        EXPECT_EQ(p.pane.getPosH(), 30);
    }
}

TEST(XScrollPane, RelativeScrollClampsWithoutOverflow)
{
    Pane p(INT_MAX, 10);
    // Relative steps add to the current position and then clamp to [0, max] without overflowing:
    // INT_MAX added at the end stays at INT_MAX − 1, and INT_MIN at the start stays at 0.
    p.pane.scrollRelative(1000);
    EXPECT_EQ(p.pane.getPosV(), 1000);
    p.pane.scrollRelative(-400);
    EXPECT_EQ(p.pane.getPosV(), 600);
    p.pane.scrollToPos(qel::SCROLL_END);
    p.pane.scrollRelative(INT_MAX);
    EXPECT_EQ(p.pane.getPosV(), INT_MAX - 1);
    p.pane.scrollToPos(qel::SCROLL_START);
    p.pane.scrollRelative(INT_MIN);
    EXPECT_EQ(p.pane.getPosV(), 0);
    // Six scroll calls give six repaint requests, including the two whose clamping left the
    // position unchanged.
    EXPECT_EQ(p.child->requests, 6);
}

TEST(XScrollPane, OutOfRangeSingleBarLogsOnlyWithTheDebugFlag)
{
    // The global debug flag is saved here and restored at the end, so that later tests see it
    // unchanged.
    const bool debug = qel::XTools::isDebug();
    for (const bool on : {false, true}) {
        qel::XTools::setDebug(on);
        Pane p;
        kit::LogCapture log;
        p.pane.scrollToPosV(10);
        p.pane.scrollToPosH(-1);
        EXPECT_EQ(p.pane.getPosV(), 0);
        EXPECT_EQ(p.pane.getPosH(), 0);
        EXPECT_EQ(p.child->requests, 0);
        // The vertical refusal is logged at debug level and the horizontal one at warning level,
        // and both only while the debug flag is on; the positions stay put and no repaint is
        // requested either way.
        EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, "XScrollPane::scrollToPosV - index: [10] out of bounds [0 - 9]"), on);
        EXPECT_EQ(log.has(qel::LOG_LEVEL_WARNING, "XScrollPane::scrollToPosH - index: [-1] out of bounds [0 - 9]"), on);
        p.pane.scrollToPosV(9);
        p.pane.scrollToPosH(0);
        EXPECT_EQ(p.pane.getPosV(), 9);
        // Each in-range single-bar scroll requests one repaint, giving 2.
        EXPECT_EQ(p.child->requests, 2);
    }
    qel::XTools::setDebug(debug);
}

TEST(XScrollPane, EveryBarChangeRepaintsTheChild)
{
    Pane p(1000, 1000);
    p.pane.resize(300, 200);
    p.pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.pane, kit::kHangGuardMs));
    QCoreApplication::processEvents();
    for (QScrollBar *bar : {p.v(), p.h()}) {
        const int before = p.child->paints;
        // What a click on the bar's arrow does.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.child->paints > before; }, kit::kHangGuardMs))
            << "the child never repainted after a page step of the "
            << (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal") << " bar";
    }
    // The last paint read the same position the vertical bar holds, so the child takes its offset
    // from the bar.
    EXPECT_EQ(p.child->paintedV, p.v()->value());
    EXPECT_GT(p.v()->value(), 0);
}

TEST(XScrollPane, HidingTheHorizontalBarHidesTheCorner)
{
    Pane p;
    p.pane.resize(200, 200);
    p.pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.pane, kit::kHangGuardMs));
    EXPECT_TRUE(p.pane.isScrollBarHorizontalVisible());
    EXPECT_TRUE(p.pane.cornerLabel()->isVisible());
    // Hiding the horizontal bar also hides the corner label beside it, but the vertical bar stays
    // visible.
    p.pane.showScrollBarHorizontal(false);
    EXPECT_FALSE(p.pane.isScrollBarHorizontalVisible());
    EXPECT_FALSE(p.pane.cornerLabel()->isVisible());
    EXPECT_TRUE(p.pane.isScrollBarVerticalVisible());

    kit::LogCapture log;
    p.pane.showScrollBarVertical(false);
    EXPECT_FALSE(p.pane.isScrollBarVerticalVisible());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XScrollPane::showScrollBarVertical, flag:false"));
    p.pane.set_scroll_page_step_v(17);
    EXPECT_EQ(p.pane.scroll_page_step_v(), 17);
}

TEST(BasicScrollChild, WithoutPaneWarnsAndAnswersZero)
{
    // Without a pane, positions read as 0 and each read logs a warning; the default of one line
    // per page comes from the base class.
    Child child;
    kit::LogCapture log;
    EXPECT_EQ(child.getScrollPane(), nullptr);
    EXPECT_EQ(child.getPosV(), 0);
    EXPECT_EQ(child.getPosH(), 0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BasicScrollChild::getPosV(), scroll == nullptr"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BasicScrollChild::getPosH(), scroll == nullptr"));
    EXPECT_EQ(child.getLinesPerClientRect(), 1u);
}

// A billion pixel rows in a widget of 200: the child is never taller than the
// pane, and the last rows paint the same way as the first.
TEST(XScrollPane, HugeContentScrollsWithOneSmallWidget)
{
    Pane p(1000000000, 1);
    p.pane.resize(240, 200);
    p.pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.pane, kit::kHangGuardMs));
    // The child widget stays no taller than the pane however many rows it reports; only the scroll
    // offset grows.
    EXPECT_LE(p.child->height(), 200);
    // Setting one page to the child's height makes the last-page target max + 2 − height, computed
    // in the same way on the next lines.
    p.child->lines = static_cast<unsigned>(p.child->height());
    p.pane.scrollToPos(qel::SCROLL_LAST_PAGE);
    const int top = 1000000000 - 1 + 2 - p.child->height();
    EXPECT_EQ(p.pane.getPosV(), top);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.child->paintedV == top; }, kit::kHangGuardMs))
        << "the child never painted the last page";
    EXPECT_EQ(p.child->paintedV, top);
    const QImage img = p.child->grab().toImage();
    // Row 999 999 900 is the last multiple of 100 on the page.
    const int y = 999999900 - top;
    ASSERT_GE(y, 0);
    ASSERT_LT(y, img.height());
    // A red row at y with white directly below it shows that the paint arithmetic stays exact at
    // this depth.
    EXPECT_EQ(QColor(img.pixel(5, y)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(5, y + 1)), QColor(Qt::white));
}

} // namespace
