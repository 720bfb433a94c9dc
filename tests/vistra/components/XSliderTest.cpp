/*
 * Tests XSlider, whose setValue refuses and logs out-of-range values, and whose boolean decides
 * whether listenerSliderValue fires. set_value_revers sets maximum minus the given value.
 * XSliderDouble maps a double range onto integer slider steps: the default 0..100 uses steps
 * 0..99999. An empty or inverted range is refused, as is a step count below two or a value that is
 * out of range or not finite. listenerValue receives the double for each step.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XSliderDouble.h"

#include <gtest/gtest.h>

#include <QTest>

#include <climits>
#include <cmath>
#include <limits>

using qel::XSlider;
using qel::XSliderDouble;

TEST(XSlider, RangeCheckedSetValue)
{
    XSlider slider;
    EXPECT_EQ(slider.orientation(), Qt::Vertical);
    EXPECT_EQ(slider.set_args(Qt::Horizontal, 0, 10, 4), &slider);
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    QList<int> fired;
    slider.listenerSliderValue += [&](int v) { fired << v; };
    kit::LogCapture log;
    // 11 and -1 lie outside 0..10, so both are refused with an error, the value stays 4 and no
    // listener fires.
    slider.setValue(11, true);
    slider.setValue(-1, true);
    EXPECT_EQ(slider.value(), 4);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XSlider::setValue, val:11 out of bounds 0....10"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XSlider::setValue, val:-1 out of bounds 0....10"));

    slider.setValue(6, true);
    EXPECT_EQ(fired, QList<int>{6});
    slider.setValue(7, false);
    EXPECT_EQ(slider.value(), 7);
    EXPECT_EQ(fired, QList<int>{6}) << "changed without firing";
    EXPECT_TRUE(slider.listenerSliderValue.isEnabled());
    // The listener is turned off before a silent set. setValue leaves it enabled afterwards even
    // though it was off before.
    slider.listenerSliderValue.enable(false);
    slider.setValue(8, false);
    EXPECT_TRUE(slider.listenerSliderValue.isEnabled()) << "on afterwards even when it was off";

    // The reverse value is maximum minus the argument: 10-0=10 and 10-3=7. The argument itself
    // must lie within the bounds, so 12 is refused.
    slider.set_value_revers(0, true);
    EXPECT_EQ(slider.value(), 10);
    slider.set_value_revers(3, false);
    EXPECT_EQ(slider.value(), 7);
    slider.set_value_revers(12, true);
    EXPECT_EQ(slider.value(), 7);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XSlider::set_value_revers, val:12 out of bounds 0....10"));
}

TEST(XSlider, ExtremeBounds)
{
    XSlider slider(Qt::Horizontal);
    slider.set_args(Qt::Horizontal, INT_MIN, INT_MAX, 0);
    EXPECT_EQ(slider.value(), 0);
    slider.setValue(INT_MAX, true);
    EXPECT_EQ(slider.value(), INT_MAX);
    kit::LogCapture log;
    // -5 is within INT_MIN..INT_MAX, but INT_MAX-(-5) overflows, so the call is refused.
    // INT_MAX-INT_MAX gives 0.
    slider.set_value_revers(-5, true); // INT_MAX + 5 does not fit: refused
    EXPECT_EQ(slider.value(), INT_MAX);
    EXPECT_TRUE(log.contains("out of bounds"));
    slider.set_value_revers(INT_MAX, true);
    EXPECT_EQ(slider.value(), 0);
}

TEST(XSliderDouble, MapsTheRangeOntoSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        double x;
        // For refused rows only the kept step and the log message are checked. The current column
        // is not used for them.
        int slider;     // -1: refused, the slider keeps 1234
        double current; // val_current afterwards
    };
    const Row rows[] = {
        {50.0, 50000, 50.0}, {100.0, 99999, 100.0}, {0.0, 0, 0.0}, {100.5, -1, 0.0},
        {-0.1, -1, 0.0}, {nan, -1, 0.0}, {inf, -1, 0.0}, {-inf, -1, 0.0},
    };
    for (const Row &row : rows) {
        XSliderDouble s;
        EXPECT_EQ(s.maximum(), 99999);
        // The qualified call reaches XSlider's integer setter and puts the slider at raw step
        // 1234, so a refused set_current shows up as an unchanged value.
        s.XSlider::setValue(1234, false);
        kit::LogCapture log;
        s.set_current(row.x, false);
        if (row.slider < 0) {
            EXPECT_EQ(s.value(), 1234) << row.x;
            EXPECT_TRUE(log.contains("XSliderDouble::set_current, x:")) << row.x;
        } else {
            EXPECT_EQ(s.value(), row.slider) << row.x;
            // val_current holds the double that was set rather than the step's mapped value. x=100
            // lands on step 99999 yet reads back 100.0.
            EXPECT_DOUBLE_EQ(s.val_current(), row.current) << row.x;
        }
    }
    XSliderDouble s;
    kit::LogCapture log;
    s.set_current(100.5, false);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XSliderDouble::set_current, x:100.5, range 0 .... 100"));
}

TEST(XSliderDouble, RefusesEmptyRanges)
{
    XSliderDouble s;
    QList<double> values;
    s.listenerValue += [&](double v) { values << v; };
    kit::LogCapture log;
    // Equal bounds, and later a minimum above the maximum, are refused. The range stays 0..100 and
    // no listener fires.
    s.set_values(5, 5, 5, true);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XSliderDouble::set_values, valMin:5, valMax:5, valCurrent:5"));
    s.set_args(Qt::Horizontal, 3, 3, 3);
    s.set_args(Qt::Horizontal, 7, 2, 3);
    EXPECT_EQ(s.get_min(), 0.0);
    EXPECT_EQ(s.get_max(), 100.0);
    EXPECT_TRUE(values.isEmpty());

    // A range of 1 step is refused, and the range stays at 100000 steps.
    s.set_range(1);
    EXPECT_EQ(s.get_range(), 100000);
    EXPECT_TRUE(log.contains("XSliderDouble::set_range"));

    // (0.5-(-1))/(1-(-1)) = 0.75 of 100000 steps gives 75000. The listener gets the mapped value
    // back, -1+75000*2/100000 = 0.5, within rounding.
    s.set_values(-1, 1, 0.5, true);
    EXPECT_EQ(s.get_min(), -1.0);
    EXPECT_EQ(s.value(), 75000);
    ASSERT_EQ(values.size(), 1);
    EXPECT_NEAR(values[0], 0.5, 1e-12);
    // A range of 11 gives steps 0..10, so the maximum is 10.
    s.set_range(11);
    EXPECT_EQ(s.maximum(), 10);
    s.set_args(Qt::Vertical, 0, 10, 10);
    EXPECT_EQ(s.value(), 10);
    EXPECT_DOUBLE_EQ(s.val_current(), 10.0);
}

TEST(XSliderDouble, EachStepFiresTheMappedValue)
{
    XSliderDouble s;
    s.set_values(0, 10, 0, false);
    s.set_range(11);
    QList<double> values;
    s.listenerValue += [&](double v) { values << v; };
    // Each key step fires the mapped value min+step*(max-min)/range. Step 1 of range 11 over 0..10
    // gives 10/11, and step 2 gives 20/11.
    QTest::keyClick(&s, Qt::Key_Up);
    QTest::keyClick(&s, Qt::Key_Up);
    EXPECT_EQ(s.value(), 2);
    ASSERT_EQ(values.size(), 2);
    EXPECT_NEAR(values[0], 10.0 / 11, 1e-12);
    EXPECT_NEAR(values[1], 20.0 / 11, 1e-12);
}
