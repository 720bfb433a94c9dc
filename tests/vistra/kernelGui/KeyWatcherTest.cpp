#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TestApplication.h"

#include "qel/XThread.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LWThread_Key_Press.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>

using qel::KernelGUI;
using qel::LWThread_Key_Press;

namespace {

// Counts the fires of one application list and where they ran.
class FireCounter
{
public:
    explicit FireCounter(KernelGUI::Listener &list)
        : m_list(list)
    {
        m_id = list.add([this]() {
            ++fires;
            if (QThread::currentThread() != qApp->thread())
                ++offGuiThread;
        });
    }
    ~FireCounter() { m_list.remove(m_id); }
    std::atomic<int> fires{0};
    std::atomic<int> offGuiThread{0};

private:
    KernelGUI::Listener &m_list;
    int m_id = 0;
};

bool watchersIdle()
{
    return !LWThread_Key_Press::pressed().isStarted() && !LWThread_Key_Press::released().isStarted();
}

// Lets a burst settle: the watchers end and their posted fires run.
void settle()
{
    ASSERT_TRUE(kit::waitFor(watchersIdle, kit::kHangGuardMs));
    QTest::qWait(20);
}

} // namespace

TEST(KeyWatchers, BurstFiresOnceOnTheGuiThread)
{
    QWidget widget;
    FireCounter pressed(KernelGUI::kernelGui()->listenerKeyPressed);
    FireCounter released(KernelGUI::kernelGui()->listenerKeyReleased);
    // A burst is the presses one watcher collects in its 10 ms wait: all five
    // are still pending after the last one. A loaded machine may take the
    // processor away between two presses for longer; then the burst was
    // split in two and is sent again.
    bool whole = false;
    for (int attempt = 0; attempt < 20 && !whole; ++attempt) {
        settle();
        pressed.fires = 0;
        for (int i = 0; i < 5; ++i)
            QTest::keyPress(&widget, Qt::Key_A);
        whole = LWThread_Key_Press::pressed().pending() == 5;
    }
    ASSERT_TRUE(whole);
    settle();
    EXPECT_EQ(pressed.fires.load(), 1);
    EXPECT_EQ(released.fires.load(), 0);
    EXPECT_EQ(pressed.offGuiThread.load(), 0);

    QTest::keyRelease(&widget, Qt::Key_A);
    settle();
    EXPECT_EQ(released.fires.load(), 1);
    EXPECT_EQ(released.offGuiThread.load(), 0);
}

TEST(KeyWatchers, PressesApartFireEach)
{
    QWidget widget;
    FireCounter pressed(KernelGUI::kernelGui()->listenerKeyPressed);
    for (int i = 0; i < 3; ++i) {
        QTest::keyPress(&widget, Qt::Key_B);
        settle();
        QTest::qWait(30);
    }
    EXPECT_EQ(pressed.fires.load(), 3);
}

TEST(KeyWatchers, NonWidgetReceiverOnlyUpdatesTheModifiers)
{
    QObject plain;
    FireCounter pressed(KernelGUI::kernelGui()->listenerKeyPressed);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QCoreApplication::sendEvent(&plain, &press);
    EXPECT_EQ(KernelGUI::modifier(), unsigned(Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_FALSE(LWThread_Key_Press::pressed().isStarted());
    QTest::qWait(30);
    EXPECT_EQ(pressed.fires.load(), 0);

    // The release keeps the modifiers before it for its watcher, then takes its own.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(&plain, &release);
    EXPECT_EQ(KernelGUI::modifier(), unsigned(Qt::ControlModifier));
    KernelGUI::set_mofifier(0);
}

TEST(KeyWatchers, PointerEventsCarryTheModifiers)
{
    QWidget widget;
    widget.resize(50, 50);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    EXPECT_TRUE(qel::XTools::is_modifier_control());
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::ShiftModifier | Qt::AltModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &wheel);
    EXPECT_TRUE(qel::XTools::is_modifier_shift());
    EXPECT_TRUE(qel::XTools::is_modifier_alt());
    EXPECT_FALSE(qel::XTools::is_modifier_control());
    KernelGUI::set_mofifier(0);
}

// The application object ends while a watcher waits: the watcher lets go of
// it and nothing is delivered to the dead object (clean under AddressSanitizer).
TEST(KeyWatchers, KernelDestroyedWithAWatcherPending)
{
    if (kit::isChild()) {
        // Runs in a fresh process: the test main destroys the application
        // object right after this returns, inside the watcher's 10 ms wait.
        QWidget widget;
        KernelGUI::kernelGui()->listenerKeyPressed += []() { std::fputs("FIRED-AFTER-END\n", stdout); };
        // On a loaded machine this thread may lose the processor for longer
        // than the watcher waits, so the watcher of a press can be over before
        // the check: another press starts a new one. (The fires of the ended
        // ones stay posted; no event loop runs any more to deliver them.)
        for (int press = 0; press < 100 && !LWThread_Key_Press::pressed().isStarted(); ++press)
            QTest::keyPress(&widget, Qt::Key_C);
        if (!LWThread_Key_Press::pressed().isStarted())
            std::fputs("NOT-STARTED\n", stdout);
        return;
    }
    const kit::ChildResult result = kit::runSelf("KeyWatchers.KernelDestroyedWithAWatcherPending");
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    EXPECT_FALSE(result.err.contains("AddressSanitizer")) << result.err.constData();
    EXPECT_FALSE(result.out.contains("NOT-STARTED"));
    EXPECT_FALSE(result.out.contains("FIRED-AFTER-END"));
}
