/*
 * Tests the basic grid's drawing and the matrix type. The grid is painted into a device whose
 * engine records every line in device coordinates, with its pen width and colour, so tests can
 * count and place each grid line and both axes. The matrix tests drive an XMatrix and a QTransform
 * through the same random sequence of rotations, scales and translations. They then compare all
 * six coefficients within a tolerance scaled to the transform's size, and also check the matrix's
 * readers, chaining and copies.
 */
#include "View2DTestKit.h"

#include "qel/vistra/XBasicGrid.h"
#include "qel/vistra/XMatrix.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// One drawn line as the engine saw it when drawLines was called.
struct RecordedLine
{
    QLineF line; // in device coordinates
    // Pen width in effect at the draw call, as last delivered through updateState.
    double width = 0;
    QColor colour;
};

// A paint engine that keeps every line it is asked to draw, mapped through
// the painter's transform.
class RecordingEngine : public QPaintEngine
{
public:
    // Declaring every feature lets the painter pass its transform as state instead of mapping
    // coordinates itself, so drawLines has to apply m_transform.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Only the pen and transform are cached; every other dirty flag is ignored.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    // Each line is stored already mapped through the current transform, so the recording holds
    // device coordinates.
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            recorded.push_back({m_transform.map(lines[i]), m_pen.widthF(), m_pen.color()});
    }
    // Overridden only because QPaintEngine requires it; pixmaps are not recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

    // Public so recordGrid can copy it out once painting has ended.
    std::vector<RecordedLine> recorded;

private:
    QPen m_pen;
    QTransform m_transform;
};

// A 10000 by 10000 device at 96 dpi with no real pixels; all painting lands in its recording
// engine.
class RecordingDevice : public QPaintDevice
{
public:
    // The engine is mutable because paintEngine is const but must return a non-const pointer.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 10000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Returning the scale constant itself makes the scaled device pixel ratio read as 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

// Draws the grid once and returns every line it produced.
std::vector<RecordedLine> recordGrid(qel::XBasicGrid &grid)
{
    RecordingDevice device;
    {
        qel::XPainter painter(&device);
        grid.draw(painter);
    }
    return device.engine.recorded;
}

// Spacing 100 and extent 4000: lines sit at multiples of 100 strictly inside ±4000, each running
// the full width, plus two axes.
TEST(BasicGrid, LinesEverySpacingUpToTheExtentAndTwoAxes)
{
    qel::XBasicGrid grid(100, 4000);
    const std::vector<RecordedLine> lines = recordGrid(grid);
    std::set<double> xs;
    std::set<double> ys;
    int axes = 0;
    for (const RecordedLine &l : lines) {
        EXPECT_EQ(l.colour, QColor(Qt::black));
        // Axes are told apart from grid lines by their 3 px pen.
        if (l.width == 3.0) {
            ++axes;
            // An axis runs from -4000 to 4000, so its length is 8000.
            EXPECT_DOUBLE_EQ(l.line.length(), 8000.0);
            // A vertical axis starts at x = 0 and a horizontal one at y = 0.
            EXPECT_TRUE(l.line.p1().x() == 0.0 || l.line.p1().y() == 0.0);
            continue;
        }
        ASSERT_EQ(l.width, 1.0);
        // Vertical grid lines have equal x ends; their x positions are collected in a set, so the
        // line drawn twice through the origin counts once.
        if (l.line.x1() == l.line.x2()) {
            xs.insert(l.line.x1());
            EXPECT_EQ(l.line.y1(), -4000.0);
            EXPECT_EQ(l.line.y2(), 4000.0);
        } else {
            ASSERT_EQ(l.line.y1(), l.line.y2());
            ys.insert(l.line.y1());
            EXPECT_EQ(l.line.x1(), -4000.0);
            EXPECT_EQ(l.line.x2(), 4000.0);
        }
    }
    EXPECT_EQ(axes, 2);
    // 39 on each side and one through the origin, per direction.
    ASSERT_EQ(xs.size(), 79u);
    ASSERT_EQ(ys.size(), 79u);
    EXPECT_EQ(*xs.begin(), -3900.0);
    EXPECT_EQ(*xs.rbegin(), 3900.0);
    EXPECT_EQ(*ys.begin(), -3900.0);
    EXPECT_EQ(*ys.rbegin(), 3900.0);
    // A line exactly at the extent is not drawn.
    EXPECT_EQ(xs.count(4000.0), 0u);
    // Each spacing value gives a line on both sides: 40 values, 80 lines per direction.
    EXPECT_EQ(lines.size(), 2u * 80u + 2u);
}

// Default spacing 100 and extent 3000 give values 0 to 2900, that is 30 per side, 60 lines per
// direction, plus 2 axes, making 122.
TEST(BasicGrid, DefaultsDisabledAndDegenerateSpacings)
{
    qel::XBasicGrid standard;
    EXPECT_EQ(standard.spacing(), 100.0);
    EXPECT_EQ(standard.extent(), 3000.0);
    EXPECT_TRUE(standard.is_enabled());
    EXPECT_EQ(recordGrid(standard).size(), 2u * 60u + 2u);
    standard.set_enabled(false);
    // A disabled grid draws nothing, not even the axes.
    EXPECT_TRUE(recordGrid(standard).empty());

    // Spacings that would never reach the extent (or take ages to) draw the axes only.
    for (const double spacing : {0.0, -5.0, 1e-9, std::nan("")}) {
        // Each spacing here (zero, negative, tiny or NaN) yields exactly the two axes.
        qel::XBasicGrid grid(spacing, 3000);
        EXPECT_EQ(recordGrid(grid).size(), 2u) << spacing;
    }
    // An extent of zero draws nothing at all.
    qel::XBasicGrid empty(100, 0);
    EXPECT_TRUE(recordGrid(empty).empty());
}

// In a 400x300 view the origin is at pixel (200, 150), so the red square covers pixels 50 to 350
// across; the grid must be painted on top of it.
TEST(BasicGrid, DrawnOverTheContentsAndUnderTheOverlayInAView)
{
    TestView view;
    view.contents = [](qel::XPainter &p) { p.fillRect(QRectF(-150, -150, 300, 300), Qt::red); };
    view.set_standard_grid(100, 1000);
    ASSERT_TRUE(showAt(view, 400, 300));
    const QImage img = grabImage(view);
    // The axis (3 px) and a line at x = 100 (1 px, antialiased across two
    // pixel columns) lie on the red square.
    EXPECT_EQ(QColor(img.pixel(200, 120)), QColor(Qt::black));
    // The line at x = 100 falls on pixel column 300; antialiasing splits it across columns 299 and
    // 300, so neither keeps more than half its red.
    EXPECT_LE(QColor(img.pixel(300, 120)).red(), 128);
    EXPECT_LE(QColor(img.pixel(299, 120)).red(), 128);
    // Pixel column 250 lies between grid lines, so the square's red shows through there.
    EXPECT_EQ(QColor(img.pixel(250, 120)), QColor(Qt::red));
}

// 1000 runs of 1 to 12 steps each, with the operation picked from five kinds by a fixed seed so
// failures repeat.
TEST(XMatrix, ComposesAsQtDoes)
{
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> op(0, 4);
    std::uniform_real_distribution<double> angle(-720.0, 720.0);
    std::uniform_real_distribution<double> factor(0.2, 5.0);
    std::uniform_real_distribution<double> offset(-500.0, 500.0);
    const double quarter[] = {90.0, -90.0, 180.0, 270.0, -270.0, 0.0};
    for (int run = 0; run < 1000; ++run) {
        qel::XMatrix m;
        QTransform t;
        const int steps = 1 + run % 12;
        for (int s = 0; s < steps; ++s) {
            switch (op(rng)) {
            case 0: {
                // Every third step uses a quarter turn or zero from the table, so exact-angle
                // rotations are compared as well as arbitrary ones.
                const double a = (s % 3 == 0) ? quarter[std::size_t(run + s) % 6] : angle(rng);
                m.rotate(a);
                t.rotate(a);
                break;
            }
            case 1: {
                const double f = factor(rng);
                m.scale(f);
                t.scale(f, f);
                break;
            }
            case 2: {
                const double fx = factor(rng);
                // A negative y factor makes this a mirroring scale.
                const double fy = -factor(rng);
                m.scale(fx, fy);
                t.scale(fx, fy);
                break;
            }
            case 3: {
                const double x = offset(rng);
                const double y = offset(rng);
                m.translate(x, y);
                t.translate(x, y);
                break;
            }
            default: {
                const QPointF p(offset(rng), offset(rng));
                // Odd steps use the QPointF overload and even steps the QVector2D one.
                if (s % 2)
                    m.translate(p);
                else
                    m.translate(QVector2D(p));
                // QVector2D holds floats, so for even steps the reference offset is rounded
                // through float to match what the matrix received.
                t.translate(s % 2 ? p.x() : double(float(p.x())), s % 2 ? p.y() : double(float(p.y())));
                break;
            }
            }
        }
        const QTransform r = m.toTransform();
        const double size = std::fabs(t.dx()) + std::fabs(t.dy()) + std::fabs(t.m11()) + std::fabs(t.m22());
        // The tolerance grows with magnitude; for example dx = 400 and m11 = 5 give a size of at
        // least 405 and a tolerance of about 4e-7.
        const double tol = 1e-9 * std::max(1.0, size);
        ASSERT_NEAR(r.m11(), t.m11(), tol) << run;
        ASSERT_NEAR(r.m12(), t.m12(), tol) << run;
        ASSERT_NEAR(r.m21(), t.m21(), tol) << run;
        ASSERT_NEAR(r.m22(), t.m22(), tol) << run;
        ASSERT_NEAR(r.dx(), t.dx(), tol) << run;
        ASSERT_NEAR(r.dy(), t.dy(), tol) << run;
    }
}

TEST(XMatrix, ReadersAndChaining)
{
    qel::XMatrix m;
    EXPECT_TRUE(m.toTransform().isIdentity());
    // Scales applied after the translation do not move the origin, so the translation stays (200,
    // 150) while the scales combine to 2 and -2.
    m.translate(200, 150).scale(1, -1).scale(2);
    EXPECT_EQ(m.get_scale_x(), 2.0);
    EXPECT_EQ(m.get_scale_y(), -2.0);
    EXPECT_EQ(m.get_translation(), QVector2D(200, 150));
    m.translate(10, 10);
    // A later translation is in scaled units: 10 × 2 = 20 in x and 10 × -2 = -20 in y, giving
    // (220, 130).
    EXPECT_EQ(m.get_translation(), QVector2D(220, 130));
    m.rotate(90);
    // Rotating 90 degrees on top of scale (2, -2) swaps the axes, giving m12 = -2 and m21 = -2
    // with zero diagonal.
    const QTransform t = m.toTransform();
    EXPECT_EQ(t.m11(), 0.0); // quarter turns are exact
    EXPECT_EQ(t.m12(), -2.0);
    EXPECT_EQ(t.m21(), -2.0);
    EXPECT_EQ(t.m22(), 0.0);
    // The copy is independent; scaling it leaves the original's transform unchanged.
    qel::XMatrix copy = m;
    copy.scale(3);
    EXPECT_EQ(m.toTransform(), t);
}

} // namespace
