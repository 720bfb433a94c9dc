/*
 * Tests for the colour picker: a hue and saturation wheel, a value slider beside it and a preview
 * box, driven by mouse events sent straight to the widget. The Picker helper shows a 220 x 220
 * picker, records every colour fired to listenerColor, and builds press, move and release events
 * with the left button held until release. The tests check the region geometry, the HSV values
 * picked at known points, and the presses that must be ignored. On the X11 platform only, they
 * also check a Ctrl drag that samples a screen colour.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "qel/vistra/XColorPicker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picker at 220 x 220 that records what it fires.
struct Picker
{
    qel::XColorPicker picker;
    std::vector<QColor> fired;

    Picker()
    {
        picker.resize(220, 220);
        picker.show();
        picker.listenerColor += [this](QColor c) { fired.push_back(c); };
    }
    bool ready()
    {
        // Exposure alone is not enough: the region checks rely on the window keeping its 220 x 220
        // size.
        return QTest::qWaitForWindowExposed(&picker, kit::kHangGuardMs) && picker.size() == QSize(220, 220);
    }

    void send(QEvent::Type type, const QPoint &at, Qt::KeyboardModifiers mods = Qt::NoModifier,
        const QPoint &global = QPoint(-1, -1))
    {
        // A move carries no button of its own but reports the left button as held, and a release
        // reports none held. That makes a move between a press and a release a drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The point (-1, -1) means "map the local point". A given global point lets the screen
        // test aim at a spot outside the picker.
        const QPoint g = global == QPoint(-1, -1) ? picker.mapToGlobal(at) : global;
        QMouseEvent e(type, QPointF(at), QPointF(g), button, held, mods);
        QCoreApplication::sendEvent(&picker, &e);
    }
    void press(const QPoint &at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, mods);
    }
    void drag(const QPoint &to) { send(QEvent::MouseMove, to); }
    void release(const QPoint &at) { send(QEvent::MouseButtonRelease, at); }
};

void expectHsv(const QColor &c, double hue, double saturation, double value)
{
    EXPECT_NEAR(c.hsvHueF(), hue, 1e-3);
    EXPECT_NEAR(c.hsvSaturationF(), saturation, 1e-3);
    EXPECT_NEAR(c.valueF(), value, 1e-3);
}

TEST(XColorPicker, SizesAndRegionsFollowTheWidget)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.picker.color(), QColor(Qt::white));
    EXPECT_EQ(p.picker.minimumSize(), QSize(150, 80));
    EXPECT_EQ(p.picker.maximumSize(), QSize(2000, 2000));
    EXPECT_EQ(p.picker.cursor().shape(), Qt::CrossCursor);
    // At 220 x 220 the wheel is 200 across with radius 100. The 15-wide slider sits at x 200 and
    // spans 190 rows from y 5, and the wheel's circle spans (5, 5) to (195, 195).
    EXPECT_EQ(p.picker.wheelSize(), 200);
    EXPECT_EQ(p.picker.wheelRadius(), 100);
    EXPECT_EQ(p.picker.sliderWidth(), 15);
    EXPECT_EQ(p.picker.sliderRegion(), QRegion(200, 5, 15, 190));
    EXPECT_EQ(p.picker.wheelRegion().boundingRect(), QRect(5, 5, 190, 190));
    EXPECT_TRUE(p.picker.wheelRegion().contains(QPoint(100, 100)));
    EXPECT_FALSE(p.picker.wheelRegion().contains(QPoint(8, 8))) << "the corner of the square is outside the circle";

    // The new size is picked up on a later event, so the test waits until the wheel reads 280,
    // which is 300 less 20 for the 400 x 300 widget.
    p.picker.resize(400, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.picker.wheelSize() == 280; }, kit::kHangGuardMs))
        << "the wheel never took the larger size";
    EXPECT_EQ(p.picker.wheelSize(), 280);
    EXPECT_EQ(p.picker.sliderWidth(), 19);
    EXPECT_EQ(p.picker.sliderRegion(), QRegion(280, 5, 19, 270));
}

TEST(XColorPicker, PressInTheWheelTakesHueAndSaturationAndKeepsTheValue)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    p.picker.setColor(QColor::fromHsvF(0.3, 0.8, 0.5));
    p.fired.clear();

    // The centre gives saturation 0 and keeps the current value, 0.5.
    p.press(QPoint(100, 100));
    ASSERT_EQ(p.fired.size(), 1u);
    EXPECT_NEAR(p.fired.back().hsvSaturationF(), 0.0, 1e-3) << "the centre is grey";
    EXPECT_NEAR(p.fired.back().valueF(), 0.5, 1e-3);
    p.release(QPoint(100, 100));

    // Right of the centre at half the radius, then straight above it: the
    // angles less the wheel's turn of 105 degrees.
    p.press(QPoint(150, 100));
    // Angle 0 less 105 wraps to 255 degrees. Above the centre, 90 less 105 wraps to 345. Half the
    // radius gives saturation 0.5.
    expectHsv(p.picker.color(), 255.0 / 360.0, 0.5, 0.5);
    p.drag(QPoint(100, 50));
    expectHsv(p.picker.color(), 345.0 / 360.0, 0.5, 0.5);
    // One fire each for the centre press, this press and the drag.
    EXPECT_EQ(p.fired.size(), 3u);
    p.release(QPoint(100, 50));
}

TEST(XColorPicker, WheelShowsTheHueItGives)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    const QImage shot = p.picker.grab().toImage();
    // Near the rim, where the white of the middle has faded. The gradient's
    // stops are not evenly spaced in hue, so the shown hue strays a little.
    for (const QPoint at : {QPoint(185, 100), QPoint(100, 15), QPoint(20, 100), QPoint(100, 185), QPoint(160, 40)}) {
        p.press(at);
        p.release(at);
        const QColor shown = shot.pixelColor(at);
        // Hue wraps at 1, so the distance is taken the short way round: 0.98 and 0.02 differ by
        // 0.04.
        double delta = std::abs(shown.hsvHueF() - p.picker.color().hsvHueF());
        delta = std::min(delta, 1.0 - delta);
        EXPECT_LT(delta, 0.05) << at.x() << "," << at.y() << ": shown " << shown.name().toStdString()
                               << ", picked " << p.picker.color().name().toStdString();
    }
}

TEST(XColorPicker, PressesOutsideOrWithModifiersChangeNothing)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    const QColor start = QColor::fromHsvF(0.6, 0.4, 0.9);
    p.picker.setColor(start);
    p.fired.clear();
    kit::LogCapture log;
    struct Case
    {
        const char *name;
        QPoint at;
        Qt::KeyboardModifiers mods;
    };
    // The first three points miss both regions. The last two fall inside them but carry a
    // modifier, which is logged as special and changes nothing.
    const Case cases[] = {
        {"corner beside the wheel", QPoint(8, 8), Qt::NoModifier},
        {"right of the slider", QPoint(217, 100), Qt::NoModifier},
        {"below the slider", QPoint(205, 210), Qt::NoModifier},
        {"shift in the wheel", QPoint(120, 100), Qt::ShiftModifier},
        {"control on the slider", QPoint(205, 100), Qt::ControlModifier},
    };
    for (const Case &c : cases) {
        p.press(c.at, c.mods);
        p.release(c.at);
        EXPECT_EQ(p.picker.color(), start) << c.name;
    }
    EXPECT_TRUE(p.fired.empty());
    EXPECT_EQ(log.count(QStringLiteral("XColorPicker::XColorPicker, mouse press special !")), 2);
}

TEST(XColorPicker, SliderSetsTheValueWithinItsEnds)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    p.picker.setColor(QColor::fromHsvF(0.25, 0.75, 1.0));
    // The slider runs from y 5 (value 1) to y 195 (value 0).
    p.press(QPoint(205, 52));
    expectHsv(p.picker.color(), 0.25, 0.75, 1.0 - 47.0 / 190.0);
    const QColor before = p.picker.color();
    p.fired.clear();
    // Above the top end, the drag changes nothing and fires nothing.
    p.drag(QPoint(205, 2));
    EXPECT_EQ(p.picker.color(), before) << "above the top end";
    EXPECT_TRUE(p.fired.empty());
    // The value follows the height even beside the slider.
    p.drag(QPoint(150, 100));
    expectHsv(p.picker.color(), 0.25, 0.75, 0.5);
    // Beside the widget nothing is picked, and nothing invalid is fired.
    p.drag(QPoint(260, 120));
    for (const QColor &c : p.fired)
        EXPECT_TRUE(c.isValid());
    p.release(QPoint(205, 100));
    // After the release a move over the slider is no drag.
    p.fired.clear();
    // With no button held after the release, a move is no drag and fires nothing.
    p.drag(QPoint(205, 150));
    EXPECT_TRUE(p.fired.empty());
}

TEST(XColorPicker, SetColorAlwaysFires)
{
    Picker p;
    // setColor fires even when the colour does not change.
    p.picker.setColor(Qt::red);
    p.picker.setColor(Qt::red);
    ASSERT_EQ(p.fired.size(), 2u);
    EXPECT_EQ(p.fired[1], QColor(Qt::red));
    EXPECT_EQ(p.picker.color(), QColor(Qt::red));
}

TEST(XColorPicker, PreviewBoxShowsTheColour)
{
    Picker p;
    ASSERT_TRUE(p.ready());
    p.picker.setColor(QColor(10, 200, 30));
    // s = 24: the box at (4.8, 191.2) of side 24.
    const QImage shot = p.picker.grab().toImage();
    // Pixel (16, 203) lies inside the box, which runs from 4.8 to 28.8 across and from 191.2 to
    // 215.2 down.
    EXPECT_EQ(shot.pixelColor(16, 203), QColor(10, 200, 30));
}

TEST(XColorPickerXvfb, ControlDragTakesTheScreenColour)
{
    // Only the xcb platform grabs real screen pixels. Offscreen grabs come back black, so the test
    // skips there.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "offscreen screens grab black";
    // A frameless window of a known colour, placed away from the picker, gives the screen a spot
    // to sample.
    QWidget red(nullptr, Qt::FramelessWindowHint);
    red.setStyleSheet(QStringLiteral("background-color:#c81e32;"));
    red.setGeometry(600, 200, 80, 60);
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&red, kit::kHangGuardMs));
    Picker p;
    ASSERT_TRUE(p.ready());
    // The short wait gives both windows time to be drawn before the screen is read.
    QTest::qWait(100);
    kit::LogCapture log;
    const QPoint inside = red.mapToGlobal(QPoint(40, 30));
    p.press(QPoint(100, 100), Qt::ControlModifier);
    // Each poll sends a Ctrl move whose global point lies inside the red window, so the picker
    // samples that screen pixel until its colour matches #c81e32.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            p.send(QEvent::MouseMove, QPoint(300, 100), Qt::ControlModifier, inside);
            return p.picker.color() == QColor(0xc8, 0x1e, 0x32);
        },
        kit::kHangGuardMs))
        << p.picker.color().name().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("XColorPicker::XColorPicker, mouse drag special !")));
    EXPECT_TRUE(log.contains(QStringLiteral("colScreen:")));
}

} // namespace
