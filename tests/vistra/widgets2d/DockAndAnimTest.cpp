/*
 * Tests for the dock widget and the animated widget, run under GoogleTest with Qt's test helpers.
 * The dock tests check how bounds are read and written, that each new panel becomes the dock's
 * content, and that the floating, docking and visibility changes each reach their own listener
 * list. The animation tests render the widget offscreen with grab(), read single pixels to see
 * what each flag paints, and feed the frame-rate meter a clock value to get one measured rate.
 */
#include "kit/HangGuard.h"
#include "qel/QelTime.h"
#include "qel/vistra/XAnimWidget.h"
#include "qel/vistra/XDockWidget.h"
#include "qel/vistra/XPanel.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(XDockWidget, BoundsAreCornerAndSize)
{
    qel::XDockWidget dock(QStringLiteral("tools"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("tools"));
    // A QRect built from two corners is inclusive, so 10..109 and 20..219 give a width of 100 and
    // a height of 200, which pos() and size() must report.
    dock.setBounds(QRect(QPoint(10, 20), QPoint(109, 219)));
    EXPECT_EQ(dock.pos(), QPoint(10, 20));
    EXPECT_EQ(dock.size(), QSize(100, 200));
    EXPECT_EQ(dock.getBounds(), QRect(10, 20, 100, 200));
    // The four-int form is x, y, width and height, not a second corner.
    dock.setBounds(30, 40, 150, 160);
    EXPECT_EQ(dock.getBounds(), QRect(30, 40, 150, 160));
}

TEST(XDockWidget, PanelsBecomeTheContent)
{
    qel::XDockWidget dock(QStringLiteral("tools"));
    qel::XPanel *h = dock.createPanelHorizontal();
    // Each create call installs the new panel as the dock's widget, so the vertical one made below
    // replaces this one.
    EXPECT_EQ(dock.widget(), h);
    EXPECT_TRUE(h->isHorizontal());
    qel::XPanel *v = dock.createPanelVertical();
    EXPECT_EQ(dock.widget(), v);
    EXPECT_TRUE(v->isVertical());
}

TEST(XDockWidget, FloatingDockingAndVisibilityFireTheirLists)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    // Parented to the window, which deletes the dock with it; the test therefore never deletes it.
    auto *dock = new qel::XDockWidget(QStringLiteral("tools"), &window);
    std::vector<bool> topLevel;
    std::vector<bool> visible;
    std::vector<Qt::DockWidgetArea> areas;
    dock->listenerTopLevel += [&](bool on) { topLevel.push_back(on); };
    dock->listenerVisible += [&](bool on) { visible.push_back(on); };
    dock->listenerDockArea += [&](Qt::DockWidgetArea a) { areas.push_back(a); };

    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.resize(400, 300);
    window.show();
    // The first dock-area report is expected by the time the window is exposed; kHangGuardMs
    // bounds the wait so a missing expose fails instead of hanging.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(areas.back(), Qt::LeftDockWidgetArea);
    // Moving an already docked widget to another area reports the new area at once, with no wait.
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    EXPECT_EQ(areas.back(), Qt::RightDockWidgetArea);

    dock->setFloating(true);
    dock->setFloating(false);
    // Each floating change is reported synchronously and in order, so two calls give exactly
    // {true, false}.
    EXPECT_EQ(topLevel, (std::vector<bool>{true, false}));

    // Visibility arrives through the event loop, so the test waits until the latest report is
    // true.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visible.empty() && visible.back(); }, kit::kHangGuardMs))
        << "the docked widget was never reported visible";
    dock->hide();
    // Hiding reports false synchronously.
    EXPECT_FALSE(visible.back());
}

// Counts the frames painted while nothing else is drawn.
struct Anim
{
    // Shared by the animation tests; the auto-filled ground colour (30, 60, 90) is what shows
    // wherever the widget paints nothing of its own.
    qel::XAnimWidget widget;
    std::vector<float> rates;

    Anim()
    {
        widget.resize(300, 100);
        widget.setAutoFillBackground(true);
        widget.setPalette(QPalette(QColor(30, 60, 90)));
        // Every rate the meter publishes is appended, so the number of entries counts the
        // completed measuring periods.
        widget.fps.listener += [this](float r) { rates.push_back(r); };
    }
};

TEST(XAnimWidget, CountsFramesWithEveryFlagOff)
{
    Anim a;
    EXPECT_FALSE(a.widget.atomicFlagAnimate);
    EXPECT_FALSE(a.widget.atomicFlagShowFPS);
    EXPECT_FALSE(a.widget.atomicFlagMeasureFPS);
    const quint64 before = qel::getMilliseconds();
    // Five grabs in all, this one and the four below, each rendering one frame.
    const QImage shot = a.widget.grab().toImage();
    for (int i = 0; i < 4; ++i)
        a.widget.grab();
    const quint64 after = qel::getMilliseconds();
    // With every flag off the pixel keeps the palette's ground colour.
    EXPECT_EQ(shot.pixelColor(100, 40), QColor(30, 60, 90)) << "nothing of its own";
    // The sixth frame, 1.5 s later, closes the first measuring second.
    const quint64 later = after + 1500;
    a.widget.fps.refresh(later);
    ASSERT_EQ(a.rates.size(), 1u);
    // Five grabbed frames plus the one counted by refresh.
    const double frames = 6.0;
    // The measuring second began somewhere between before and after, which bounds the rate: if the
    // grabs took 100 ms, it lies between 6 / 1.6 = 3.75 and 6 / 1.5 = 4.0; 1e-3 absorbs float
    // rounding.
    EXPECT_GE(a.rates[0], frames / ((later - before) / 1000.0) - 1e-3);
    EXPECT_LE(a.rates[0], frames / ((later - after) / 1000.0) + 1e-3);
}

TEST(XAnimWidget, FlagsChooseWhatIsPainted)
{
    Anim a;
    const QColor ground(30, 60, 90);
    struct Case
    {
        const char *name;
        bool animate, showFps;
        QColor frame;    // inside the frame, away from the box
        bool box;        // the dark box behind the rate
    };
    // The box behind the rate appears only when both flags are on; the rate flag alone paints
    // nothing.
    const Case cases[] = {
        {"nothing", false, false, ground, false},
        {"rate alone paints nothing", false, true, ground, false},
        {"frame", true, false, Qt::white, false},
        {"frame and rate", true, true, Qt::white, true},
    };
    for (const Case &c : cases) {
        // The same widget serves every case, so both flags are set each time to keep earlier cases
        // from leaking in.
        a.widget.atomicFlagAnimate = c.animate;
        a.widget.atomicFlagShowFPS = c.showFps;
        const QImage shot = a.widget.grab().toImage();
        EXPECT_EQ(shot.pixelColor(20, 80), c.frame) << c.name;
        // Black at half alpha over the frame behind it.
        const QColor inBox = shot.pixelColor(250, 35);
        // Half-alpha black over the white frame gives 255 / 2, rounded down to 127 on each
        // channel.
        if (c.box)
            EXPECT_EQ(inBox, QColor(127, 127, 127)) << c.name << " " << inBox.name().toStdString();
        else
            EXPECT_EQ(inBox, c.frame) << c.name << " " << inBox.name().toStdString();
    }
}

} // namespace
