/*
 * Checks the screen and event helpers of XTools: running code on the GUI thread at once, later or
 * from a worker, fitting and centring rectangles and windows on the screen, widget rectangles and
 * the cursor, window flags, replacing widgets in layouts, synthetic mouse input and ending the
 * event loop. The last two tests need the fixed 1920x1080 X server of their own CTest entry and
 * skip elsewhere. The others work from the sizes of whatever screen is present.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/Kernel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

using qel::XTools;

namespace {

bool onXvfb()
{
    // Any platform other than xcb is taken as not being the Xvfb entry.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

TEST(XToolsPosting, OnTheGuiThread)
{
    int runs = 0;
    // A delay of 0 on the GUI thread runs the call at once, before run_in_gui_thread returns.
    XTools::run_in_gui_thread([&runs]() { ++runs; }, 0);
    EXPECT_EQ(runs, 1);

    QElapsedTimer timer;
    timer.start();
    qint64 ranAfter = -1;
    XTools::run_in_gui_thread([&]() { ranAfter = timer.elapsed(); }, 100);
    // With a delay, the call has not run on return; it comes from the event loop that qWaitFor
    // spins.
    EXPECT_EQ(ranAfter, -1);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return ranAfter >= 0; }, kit::kHangGuardMs));
    // 95 instead of 100 leaves room for the coarse accuracy of the timer.
    EXPECT_GE(ranAfter, 95);
}

TEST(XToolsPosting, FromAWorkerWithoutTheDelay)
{
    std::atomic<bool> onGui{false};
    std::atomic<bool> ran{false};
    // A delay far beyond the wait: a run at all shows it was not applied,
    // however slowly a loaded machine delivers the call.
    std::thread worker([&]() {
        // From another thread the delay is not applied: the call is posted to the GUI thread and
        // runs there.
        XTools::run_in_gui_thread(
            [&]() {
                onGui = qel::qt::is_Gui_Thread();
                ran = true;
            },
            600000);
    });
    // Joining first makes sure the post has happened before the GUI thread waits for it.
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return ran.load(); }, kit::kHangGuardMs));
    EXPECT_TRUE(onGui.load());
}

TEST(XToolsPosting, SyncEventsDeliversWhatIsPosted)
{
    bool delivered = false;
    std::thread worker([&]() { XTools::run_in_gui_thread([&delivered]() { delivered = true; }); });
    worker.join();
    kit::LogCapture log;
    // syncEvents processes what the worker posted, so no wait is needed, and it logs its windows
    // message twice.
    XTools::syncEvents();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(log.countText(QStringLiteral("syncEvents (windows)")), 2);
}

TEST(XToolsScreen, FittingIntoTheScreen)
{
    const QRect screen = XTools::screenRect();
    ASSERT_TRUE(screen.isValid());
    const int w = screen.width();
    const int h = screen.height();
    struct Row
    {
        QRect in;
        QRect out;
    };
    // A rectangle inside the screen stays as it is. One reaching past the right edge moves to the
    // screen's top-left and keeps its size. One as large as the screen but shifted, or wider than
    // the screen even when only 100 high, becomes the whole screen.
    const Row rows[] = {
        {QRect(screen.x() + 10, screen.y() + 10, w / 4, h / 4), QRect(screen.x() + 10, screen.y() + 10, w / 4, h / 4)},
        {QRect(screen.right() - 10, screen.y() + 10, w / 4, h / 4), QRect(screen.topLeft(), QSize(w / 4, h / 4))},
        {QRect(screen.x() - 5, screen.y(), w, h), screen},
        {QRect(screen.topLeft(), QSize(w + 1, 100)), screen},
        {QRect(screen.x() + 1, screen.y() + 1, w, h), screen},
    };
    for (const Row &row : rows)
        EXPECT_EQ(XTools::adapt_to_screen_limits(row.in), row.out) << row.in.x() << "," << row.in.y();
}

TEST(XToolsScreen, CentredOnTheAvailableArea)
{
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QWidget widget;
    widget.resize(200, 100);
    XTools::centerOnScreen(&widget);
    // The 200x100 widget is placed with its centre on the centre of the available area, and its
    // size is unchanged.
    EXPECT_EQ(widget.pos(), QPoint(centre.x() - 100, centre.y() - 50));
    EXPECT_EQ(widget.size(), QSize(200, 100));
    // The given size, 51x31, is used only for the position: its halves are 25 and 15 by integer
    // division.
    XTools::centerOnScreen(&widget, QSize(51, 31));
    EXPECT_EQ(widget.pos(), QPoint(centre.x() - 25, centre.y() - 15));
    EXPECT_EQ(widget.size(), QSize(200, 100));
}

TEST(XToolsScreen, CentredOverTheOpenerAsFarAsTheScreenLets)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    opener.setGeometry(free.left() + 40, free.top() + 30, 300, 200);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener, kit::kHangGuardMs));
    auto *inner = new QLabel(QStringLiteral("x"), &opener);
    // The frame is taken to be the opener's.
    const QSize border = opener.frameGeometry().size() - opener.size();

    QWidget dialog;
    dialog.resize(120, 80);
    // A child of the opener stands for its window: the dialog centres over the opener's frame.
    XTools::centerOver(&dialog, inner);
    EXPECT_EQ(QRect(dialog.pos(), dialog.size() + border).center(), opener.frameGeometry().center());

    // Wider than the room left of the opener's centre: kept on the screen.
    dialog.resize(free.width() - 10 - border.width(), 80);
    XTools::centerOver(&dialog, &opener);
    EXPECT_EQ(dialog.x(), free.left());
    // Larger than the screen: cut down to it, not below the minimum size.
    dialog.setMinimumSize(50, free.height() + 20);
    dialog.resize(free.width() + 100, free.height() + 100);
    XTools::centerOver(&dialog, &opener);
    // The width is cut to the free width minus the border, while the height stays at the minimum,
    // which lies above the free height.
    EXPECT_EQ(dialog.size(), QSize(free.width() - border.width(), free.height() + 20));

    // Without an opener on the screen: centred on the screen.
    opener.hide();
    dialog.setMinimumSize(0, 0);
    dialog.resize(200, 100);
    XTools::centerOver(&dialog, &opener);
    // A hidden opener and a null one both lead to centring on the available area.
    EXPECT_EQ(dialog.pos(), QPoint(free.center().x() - 100, free.center().y() - 50));
    XTools::centerOver(&dialog, nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(free.center().x() - 100, free.center().y() - 50));
}

TEST(XToolsScreen, WidgetRectangleOnTheScreen)
{
    QWidget window;
    window.setGeometry(40, 50, 120, 90);
    auto *inner = new QLabel(QStringLiteral("x"), &window);
    inner->setGeometry(10, 20, 30, 40);
    // Before show the window gives an empty rectangle, and the cursor is not inside it.
    EXPECT_EQ(XTools::rect_widget_global(&window), QRect());
    EXPECT_FALSE(XTools::is_cursor_inside_widget(&window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    // After show, the rectangle is the child's geometry moved by the window's global origin.
    EXPECT_EQ(XTools::rect_widget_global(inner), QRect(origin + QPoint(10, 20), QSize(30, 40)));
    // The point 15,25 lies inside the label's 10..40 by 20..60, and 100,85 lies outside it.
    QCursor::setPos(origin + QPoint(15, 25));
    EXPECT_TRUE(XTools::is_cursor_inside_widget(inner));
    QCursor::setPos(origin + QPoint(100, 85));
    EXPECT_FALSE(XTools::is_cursor_inside_widget(inner));
}

TEST(XToolsScreen, FramelessAndSunken)
{
    QWidget widget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // setFrameless adds the frameless hint and keeps stays-on-top, while the title and
    // close-button hints are dropped.
    XTools::setFrameless(&widget);
    const Qt::WindowFlags flags = widget.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);

    QFrame frame;
    XTools::setSunken(&frame);
    EXPECT_EQ(frame.frameStyle(), 50);
}

TEST(XToolsScreen, ReplacingAndListingLayoutWidgets)
{
    QWidget host;
    auto *outer = new QVBoxLayout(&host);
    auto *label = new QLabel(QStringLiteral("a"));
    outer->addWidget(label);
    outer->addStretch();
    auto *nested = new QHBoxLayout;
    auto *deep = new QPushButton(QStringLiteral("deep"));
    nested->addWidget(deep);
    outer->addLayout(nested);

    std::vector<QWidget *> widgets{&host};
    // Only widgets held directly in the layout are appended: the label, but not the stretch or the
    // nested layout's button. The 2 returned equals the vector's size after the call, host
    // included.
    EXPECT_EQ(XTools::widgetsFromLayout(outer, widgets), 2);
    EXPECT_EQ(widgets, (std::vector<QWidget *>{&host, label}));

    kit::LogCapture log;
    auto *replacement = new QLabel(QStringLiteral("b"));
    // The search reaches nested layouts: deep sits in nested and is replaced there.
    EXPECT_TRUE(XTools::widgetReplace(outer, deep, replacement));
    EXPECT_EQ(nested->itemAt(0)->widget(), replacement);
    // The old widget is detached but not deleted, so the test deletes it.
    EXPECT_EQ(deep->parent(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XTools::::widgetReplace, replaced !")));
    delete deep;

    QLabel foreign(QStringLiteral("foreign"), &host);
    auto *unused = new QLabel(QStringLiteral("unused"), &host);
    // A widget missing from the layout only leads to a warning, and the replacement is not added.
    EXPECT_TRUE(XTools::widgetReplace(outer, &foreign, unused));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XTools::::widgetReplace, NOT replaced !")));
    EXPECT_EQ(foreign.parent(), nullptr);
    EXPECT_EQ(outer->indexOf(unused), -1);
}

// Records the mouse events it receives.
class MouseProbe : public QWidget
{
public:
    // One record per mouse event received: type, local and global position, the button that
    // changed and the buttons held.
    struct Seen
    {
        QEvent::Type type;
        QPoint local;
        QPoint global;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };
    std::vector<Seen> seen;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            seen.push_back({event->type(), mouse->pos(), mouse->globalPos(), mouse->button(), mouse->buttons()});
            // Mouse events are consumed here, so QWidget's own handling never sees them.
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(XToolsScreen, SyntheticMouseInput)
{
    MouseProbe probe;
    // Qt hands a move without buttons only to widgets that track the mouse.
    probe.setMouseTracking(true);
    probe.setGeometry(30, 30, 100, 60);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe, kit::kHangGuardMs));
    const QPoint centre = probe.rect().center();

    // For press and release a null point stands for the widget's centre; the press reports the
    // right button with no buttons held.
    XTools::sendMousePress(&probe, QPoint(), Qt::RightButton);
    XTools::sendMouseRelease(&probe, QPoint(7, 8), Qt::RightButton);
    XTools::sendMouseMove(&probe, QPoint(9, 9));
    XTools::simulateMouseClickLeft(&probe, QPoint());
    auto it = probe.seen.begin();
    // At least five records: press, release, move, and the click's press and release, plus any
    // move the pointer brings.
    ASSERT_GE(probe.seen.size(), 5u);
    EXPECT_EQ(it->type, QEvent::MouseButtonPress);
    EXPECT_EQ(it->local, centre);
    EXPECT_EQ(it->global, probe.mapToGlobal(centre));
    EXPECT_EQ(it->button, Qt::RightButton);
    EXPECT_EQ(it->buttons, Qt::NoButton);
    ++it;
    EXPECT_EQ(it->type, QEvent::MouseButtonRelease);
    EXPECT_EQ(it->local, QPoint(7, 8));
    // Moving the pointer may bring a move event of its own before the synthetic one.
    const auto last = probe.seen.end();
    // The last three are counted from the end, so an extra pointer move does not shift them.
    EXPECT_EQ((last - 3)->type, QEvent::MouseMove);
    EXPECT_EQ((last - 3)->local, QPoint(9, 9));
    EXPECT_EQ((last - 2)->type, QEvent::MouseButtonPress);
    EXPECT_EQ((last - 2)->local, QPoint(0, 0));   // no centre rule for the click
    EXPECT_EQ((last - 2)->buttons, Qt::LeftButton);
    EXPECT_EQ((last - 1)->type, QEvent::MouseButtonRelease);
    EXPECT_EQ((last - 1)->button, Qt::LeftButton);
}

TEST(XToolsScreen, EndingTheEventLoop)
{
    // The single shot runs once exec is entered, and exitGui(5) then ends that loop with code 5.
    QTimer::singleShot(0, []() { XTools::exitGui(5); });
    EXPECT_EQ(QCoreApplication::exec(), 5);
    QTimer::singleShot(0, []() { XTools::reboot_program(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // reboot_program ends the loop with 0 and raises the kernel's reboot flag, which is cleared so
    // that no later test sees it.
    EXPECT_TRUE(qel::Kernel::isRebootProgram());
    qel::Kernel::setRebootProgram(false);
}

// ---- on a 1920x1080 X server (a CTest entry of its own runs these under Xvfb)

TEST(XToolsScreenXvfb, FullHdRows)
{
    // Skipped off Xvfb, where the screen size is not fixed.
    if (!onXvfb())
        GTEST_SKIP() << "needs the X server of its own CTest entry";
    ASSERT_EQ(XTools::screenRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(XTools::adapt_to_screen_limits(QRect(100, 100, 400, 300)), QRect(100, 100, 400, 300));
    // 1800+400 passes 1920, so the rectangle moves to 0,0 and keeps 400x300; a width of 3000 gives
    // the whole screen.
    EXPECT_EQ(XTools::adapt_to_screen_limits(QRect(1800, 100, 400, 300)), QRect(0, 0, 400, 300));
    EXPECT_EQ(XTools::adapt_to_screen_limits(QRect(0, 0, 3000, 300)), QRect(0, 0, 1920, 1080));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget widget;
    widget.resize(200, 100);
    XTools::centerOnScreen(&widget);
    EXPECT_EQ(widget.pos(), QPoint(available.center().x() - 100, available.center().y() - 50));
    // The private X server has no panel: the whole screen is available, and
    // the centre of 1920x1080 is the pixel (959, 539).
    ASSERT_EQ(available, QRect(0, 0, 1920, 1080));
    // 959-100 = 859 and 539-50 = 489.
    EXPECT_EQ(widget.pos(), QPoint(859, 489));
}

TEST(XToolsScreenXvfb, GrabsTheColourOfAScreenPixel)
{
    if (!onXvfb())
        GTEST_SKIP() << "offscreen screens grab black";
    QWidget red(nullptr, Qt::FramelessWindowHint);
    red.setStyleSheet(QStringLiteral("background-color:#c81e32;"));
    red.setGeometry(300, 200, 80, 60);
    red.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&red, kit::kHangGuardMs));
    // A short wait gives the X server time to paint the window before the grab.
    QTest::qWait(100);
    const QPoint inside = red.mapToGlobal(QPoint(40, 30));
    // Retried until the pixel shows the window's colour, since painting may lag behind exposure.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return XTools::grabScreenColor(inside) == QColor(0xc8, 0x1e, 0x32); }, kit::kHangGuardMs))
        << XTools::grabScreenColor(inside).name().toStdString();
}

} // namespace
