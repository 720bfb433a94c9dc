/*
 * Tests the 2D view through real widget events: it shows a test view, sends wheel, mouse and
 * resize events, and reads back the matrix, point conversions and grabbed pixels. The behaviour
 * covered is y-up coordinates centred on the origin, zoom about the cursor or the middle within a
 * clamped range, panning by drag, and the reset on resize. Further tests cover grid ownership, the
 * background chosen by style, the update listener, degenerate sizes and repaint requests from
 * other threads.
 */
#include "View2DTestKit.h"

#include "kit/HangGuard.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBasicGrid.h"
#include "qel/vistra/XGrid.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// Tolerance for points compared after zoom round trips.
constexpr double kEps = 1e-5;

void expectPoint(const QPointF &actual, const QPointF &expected, double eps)
{
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
}

void expectSameTransform(const QTransform &a, const QTransform &b, double eps)
{
    EXPECT_NEAR(a.m11(), b.m11(), eps);
    EXPECT_NEAR(a.m12(), b.m12(), eps);
    EXPECT_NEAR(a.m21(), b.m21(), eps);
    EXPECT_NEAR(a.m22(), b.m22(), eps);
    EXPECT_NEAR(a.dx(), b.dx(), eps);
    EXPECT_NEAR(a.dy(), b.dy(), eps);
}

// A 400x300 view centres the origin at pixel (200, 150) with zoom 1; y grows upwards, so pixel row
// 140 is view y = 10.
TEST(View2D, ResizePutsTheOriginInTheMiddleWithYUp)
{
    TestView view;
    view.contents = [](qel::XPainter &p) {
        p.fillRect(QRectF(-2, -2, 4, 4), Qt::red);
        // The blue square spans view y 8 to 12, that is pixel rows 138 to 142, so row 145 (view y
        // = 5) stays background white.
        p.fillRect(QRectF(-2, 8, 4, 4), Qt::blue);
    };
    ASSERT_TRUE(showAt(view, 400, 300));
    EXPECT_DOUBLE_EQ(view.get_zoom(), 1.0);
    EXPECT_EQ(view.get_translation(), QVector2D(200, 150));
    expectPoint(view.point_from_cartesian(QPointF(200, 150)), QPointF(0, 0), 1e-12);
    expectPoint(view.point_from_cartesian(QPointF(200, 140)), QPointF(0, 10), 1e-12);
    // Vector conversion ignores translation: 10 px to the right is (10, 0).
    EXPECT_EQ(view.vector_from_cartesian(QPointF(210, 150)), QVector2D(10, 0));
    EXPECT_EQ(view.mid_point_of_view(), QPoint(200, 150));

    const QImage img = grabImage(view);
    EXPECT_EQ(QColor(img.pixel(200, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(200, 140)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(200, 145)), QColor(Qt::white));
}

TEST(View2D, WheelZoomsAboutTheCursorAndBackAgain)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 400, 300));
    // The cursor must really be over the point, since the wheel zoom works about the current mouse
    // position.
    const QPoint cursor(300, 100);
    moveCursorTo(view, cursor);
    ASSERT_EQ(view.getCurrentMousePos(), cursor);
    const QTransform start = view.matrix().toTransform();
    const QPointF under = view.point_from_cartesian(QPointF(cursor));

    // One forward step multiplies the zoom by 1.1 while the point under the cursor stays where it
    // was.
    sendWheel(view, cursor, 120);
    EXPECT_NEAR(view.get_zoom(), 1.1, 1e-12);
    expectPoint(view.point_from_cartesian(QPointF(cursor)), under, kEps);
    expectPoint(view.current_point_from_cartesian(), under, kEps);

    // One backward step undoes the forward one, up to rounding.
    sendWheel(view, cursor, -120);
    expectSameTransform(view.matrix().toTransform(), start, kEps);

    // A zero delta counts as "not forward": a step out.
    sendWheel(view, cursor, 0);
    EXPECT_NEAR(view.get_zoom(), 1 / 1.1, 1e-12);
    expectPoint(view.point_from_cartesian(QPointF(cursor)), under, kEps);
}

// Odd sizes halve by integer division, so 401x301 has its middle at (200, 150).
TEST(View2D, ZoomAboutTheMiddleKeepsTheMiddleFixed)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 401, 301));
    // The cursor is moved away so a zoom about the cursor would fail the check.
    moveCursorTo(view, QPoint(10, 10));
    const QPointF mid(view.mid_point_of_view());
    EXPECT_EQ(view.mid_point_of_view(), QPoint(200, 150));
    // Panning first means the middle is no longer the origin.
    view.matrix().translate(37, -12);
    const QPointF under = view.point_from_cartesian(mid);
    for (int i = 0; i < 5; ++i)
        view.on_zoom(true, false);
    expectPoint(view.point_from_cartesian(mid), under, kEps);
    view.on_zoom(false, false);
    expectPoint(view.point_from_cartesian(mid), under, kEps);
    // Five steps in and one out leave the zoom at 1.1 to the fourth.
    EXPECT_NEAR(view.get_zoom(), std::pow(1.1, 4), 1e-9);
}

// At zoom 2, a 10 px drag moves the view by 5 units.
TEST(View2D, DragPansByPixelsOverZoom)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 400, 300));
    view.matrix().scale(2.0);
    ASSERT_DOUBLE_EQ(view.get_zoom(), 2.0);
    const QPointF before = view.point_from_cartesian(QPointF(100, 100));

    drag(view, QPoint(100, 100), QPoint(110, 100));
    // The drawing follows the mouse: the view point under the press is under the release.
    expectPoint(view.point_from_cartesian(QPointF(110, 100)), before, 1e-9);
    EXPECT_NEAR(view.point_from_cartesian(QPointF(100, 100)).x() - before.x(), -5.0, 1e-9);

    // Downwards on screen is downwards in the view too.
    const QPointF start = view.point_from_cartesian(QPointF(50, 50));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Two moves of 10 px each accumulate into one 20 px pan.
    sendMouse(view, QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPoint(50, 70), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 70));
    expectPoint(view.point_from_cartesian(QPointF(50, 70)), start, 1e-9);

    // A move without a button held pans nothing.
    const QTransform held = view.matrix().toTransform();
    sendMouse(view, QEvent::MouseMove, QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    // Tolerance 0: a buttonless move must leave the transform exactly as it was.
    expectSameTransform(view.matrix().toTransform(), held, 0.0);
}

// After two wheel zooms and a drag, a resize restores zoom 1 with the origin in the middle of the
// new size.
TEST(View2D, ResizeUndoesZoomAndPanning)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 400, 300));
    moveCursorTo(view, QPoint(120, 80));
    sendWheel(view, QPoint(120, 80), 120);
    sendWheel(view, QPoint(120, 80), 120);
    drag(view, QPoint(100, 100), QPoint(140, 170));
    ASSERT_NE(view.get_zoom(), 1.0);

    view.resize(300, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.size(), QSize(300, 200));
    EXPECT_DOUBLE_EQ(view.get_zoom(), 1.0);
    EXPECT_EQ(view.get_translation(), QVector2D(150, 100));

    sendWheel(view, QPoint(120, 80), 120);
    // on_reset restores the same state for the current size without a resize.
    view.on_reset();
    EXPECT_DOUBLE_EQ(view.get_zoom(), 1.0);
    EXPECT_EQ(view.get_translation(), QVector2D(150, 100));
}

TEST(View2D, ZoomStaysInsideItsRange)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 400, 300));
    const QPoint cursor(333, 44);
    moveCursorTo(view, cursor);
    const QPointF under = view.point_from_cartesian(QPointF(cursor));
    // 10000 steps are far more than needed to reach the cap.
    for (int i = 0; i < 10000; ++i)
        sendWheel(view, cursor, 120);
    const double top = view.get_zoom();
    EXPECT_LE(top, qel::XView2D::ZOOM_MAX);
    // The zoom stops at the last step below ZOOM_MAX instead of being clamped to it: one more
    // factor would pass the cap.
    EXPECT_GT(top * qel::XView2D::ZOOM_FACTOR, qel::XView2D::ZOOM_MAX);
    EXPECT_TRUE(view.matrix().toTransform().isInvertible());
    // The step beyond the cap changes nothing.
    const QTransform capped = view.matrix().toTransform();
    // A further step at the cap leaves the transform exactly unchanged.
    view.on_zoom(true, true);
    expectSameTransform(view.matrix().toTransform(), capped, 0.0);
    expectPoint(view.point_from_cartesian(QPointF(cursor)), under, 1e-3);

    for (int i = 0; i < 10000; ++i)
        sendWheel(view, cursor, -120);
    const double bottom = view.get_zoom();
    EXPECT_GE(bottom, qel::XView2D::ZOOM_MIN);
    EXPECT_LT(bottom / qel::XView2D::ZOOM_FACTOR, qel::XView2D::ZOOM_MIN);
    EXPECT_TRUE(view.matrix().toTransform().isInvertible());
    // Even at minimum zoom the conversion of a corner yields finite coordinates.
    const QPointF far = view.point_from_cartesian(QPointF(0, 0));
    EXPECT_TRUE(std::isfinite(far.x()) && std::isfinite(far.y()));
    view.grab();
}

// Cursor positions relative to the middle, with y negated so up is positive.
TEST(View2D, CursorFromCentreCountsYUpwards)
{
    struct Row
    {
        QSize size;
        QPoint cursor;
        QPoint expected;
    };
    // For example, in 400x300 the cursor at (399, 299) is (199, -149); the last row shows
    // positions outside the widget are not clamped.
    const Row rows[] = {
        {QSize(400, 300), QPoint(200, 150), QPoint(0, 0)},
        {QSize(400, 300), QPoint(0, 0), QPoint(-200, 150)},
        {QSize(400, 300), QPoint(399, 299), QPoint(199, -149)},
        {QSize(401, 301), QPoint(200, 150), QPoint(0, 0)},
        {QSize(401, 301), QPoint(201, 149), QPoint(1, 1)},
        {QSize(400, 300), QPoint(-10, 500), QPoint(-210, -350)},
    };
    for (const Row &row : rows) {
        TestView view;
        ASSERT_TRUE(showAt(view, row.size.width(), row.size.height()));
        moveCursorTo(view, row.cursor);
        EXPECT_EQ(view.current_mouse_pos_from_center(), row.expected)
            << row.size.width() << "x" << row.size.height() << " at " << row.cursor.x() << "," << row.cursor.y();
    }
}

// Counts its draws and reports its destruction through an outside counter, since the view deletes
// it.
class CountedGrid : public qel::XGrid
{
public:
    explicit CountedGrid(int *deleted) : m_deleted(deleted) {}
    ~CountedGrid() override { ++*m_deleted; }
    void draw(qel::XPainter &) override { ++draws; }
    int draws = 0;

private:
    int *m_deleted;
};

// set_grid deletes the previous grid unless the same pointer is passed again, set_standard_grid
// replaces the current grid, and the view's destructor deletes the last one, so three grids die in
// total.
TEST(View2D, TheViewOwnsItsGrid)
{
    int deleted = 0;
    {
        TestView view;
        ASSERT_TRUE(showAt(view, 100, 100));
        EXPECT_EQ(view.get_grid(), nullptr);
        auto *first = new CountedGrid(&deleted);
        view.set_grid(first);
        // A single grab draws the grid once.
        view.grab();
        EXPECT_EQ(first->draws, 1);
        first->set_enabled(false);
        EXPECT_FALSE(first->is_enabled());
        view.set_grid(first); // the same grid again is kept, not deleted
        EXPECT_EQ(deleted, 0);
        view.set_grid(nullptr);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(view.get_grid(), nullptr);
        view.set_grid(new CountedGrid(&deleted));
        view.set_standard_grid(50, 500);
        EXPECT_EQ(deleted, 2);
        auto *basic = dynamic_cast<qel::XBasicGrid *>(view.get_grid());
        ASSERT_NE(basic, nullptr);
        EXPECT_EQ(basic->spacing(), 50.0);
        EXPECT_EQ(basic->extent(), 500.0);
        view.set_grid(new CountedGrid(&deleted));
    }
    EXPECT_EQ(deleted, 3);
}

// Each view takes its background from the style in effect when it is constructed: the dark one is
// built under the dark style and keeps it after the style is cleared.
TEST(View2D, BackgroundFollowsTheStyleAtConstruction)
{
    qputenv("QELSTYLE", "dark");
    qel::KernelGUI::kernelGui()->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    TestView dark;
    qunsetenv("QELSTYLE");
    qel::KernelGUI::kernelGui()->setupQelStyle();
    // The application style sheet is cleared as well before the light view is built.
    qApp->setStyleSheet(QString());
    ASSERT_FALSE(qel::KernelGUI::isQelStyleDark());
    TestView light;
    ASSERT_TRUE(showAt(dark, 120, 90));
    ASSERT_TRUE(showAt(light, 120, 90));
    EXPECT_EQ(QColor(grabImage(dark).pixel(10, 10)), QColor(QStringLiteral("#31363b")));
    EXPECT_EQ(QColor(grabImage(light).pixel(10, 10)), QColor(Qt::white));
}

// The listener fires on a move without buttons, not on a move with the left button held, and once
// after a paint.
TEST(View2D, ViewUpdateFiresOnMovesAndAfterPaints)
{
    TestView view;
    ASSERT_TRUE(showAt(view, 200, 200));
    int updates = 0;
    view.listenerViewUpdate += [&updates] { ++updates; };
    sendMouse(view, QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(updates, 1);
    sendMouse(view, QEvent::MouseMove, QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(updates, 1);
    view.grab();
    EXPECT_EQ(updates, 2);
}

// Zero and one-pixel sizes go through resize, zoom, drag and paint; the matrix must stay
// invertible throughout.
TEST(View2D, TinyAndEmptySizes)
{
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 0)}) {
        TestView view;
        view.contents = [](qel::XPainter &p) { p.drawLine(QPointF(-10, -10), QPointF(10, 10)); };
        view.set_standard_grid(100, 1000);
        view.resize(size);
        view.show();
        QCoreApplication::processEvents();
        // Called directly as well, because a zero-size widget may get no resize event.
        view.on_resize(QSizeF(size));
        EXPECT_TRUE(view.matrix().toTransform().isInvertible());
        view.on_zoom(true, false);
        view.on_zoom(false, true);
        drag(view, QPoint(0, 0), QPoint(3, 3));
        view.grab();
        view.repaint();
    }
}

// A request from another thread must lead to a paint on the widget's thread; requests still queued
// when the widget is deleted must not touch it.
TEST(View2D, RepaintRequestsFromOtherThreadsAreDroppedWithTheWidget)
{
    auto *view = new TestView;
    ASSERT_TRUE(showAt(*view, 100, 100));
    QCoreApplication::processEvents();
    const int before = view->contentsCalls;
    std::thread([view] { view->updateWidget2D(); }).join();
    // The paint arrives through the event loop, so the test waits for the contents counter to
    // rise.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->contentsCalls > before; }, kit::kHangGuardMs));

    std::thread([view] {
        for (int i = 0; i < 20; ++i)
            view->updateWidget2D();
    }).join();
    QPointer<TestView> alive(view);
    delete view;
    // Posted events are flushed after the delete, so any queued requests are handled, or dropped,
    // once the widget is gone.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
}

// A bare XWidget2D names itself, tracks the mouse, accepts drops and reports its size through
// on_resize when shown.
TEST(Widget2D, TextFormAndResizeHook)
{
    struct Probe : qel::XWidget2D
    {
        std::vector<QSizeF> sizes;
        void on_resize(const QSizeF &s) override { sizes.push_back(s); }
    } probe;
    EXPECT_EQ(probe.toString(), QStringLiteral("XWidget2D"));
    EXPECT_TRUE(probe.hasMouseTracking());
    EXPECT_TRUE(probe.acceptDrops());
    ASSERT_TRUE(showAt(probe, 64, 48));
    ASSERT_FALSE(probe.sizes.empty());
    EXPECT_EQ(probe.sizes.back(), QSizeF(64, 48));
}

} // namespace
