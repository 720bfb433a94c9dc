/*
 * Tests how work is handed over to the GUI thread. With no delay, run_in_Gui_Thread runs a
 * function at once on the GUI thread. With a delay, Kernel::runInGui runs it later from the event
 * loop. From other threads the work is posted, and any delay is ignored. move_to_main_thread
 * empties the caller's object and passes its contents to a callback on the GUI thread. Posted work
 * travels as kernel events, and notify runs only the two known kinds. A static object records what
 * the calls do before the application object exists.
 */
#include "qel/Kernel.h"
#include "qel/KernelEvents.h"
#include "qel/QelTime.h"
#include "qel/XThread.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs during static initialisation, before main makes the application object.
struct BeforeApplication
{
    // Set by the function handed to run_in_Gui_Thread in the constructor. The test expects it
    // true, so with no application object the function runs before the call returns.
    bool ranAtOnce = false;
    bool isGuiThread = false;
    BeforeApplication()
    {
        // Read before main, so the test shows that the calling thread counts as the GUI thread
        // when no application object exists.
        isGuiThread = qel::qt::is_Gui_Thread();
        qel::qt::run_in_Gui_Thread([this] { ranAtOnce = true; }, 0);
    }
} beforeApplication;

// The thread that owns the application object; the posted-work tests compare
// QThread::currentThread() against it.
QThread *guiThread()
{
    return QCoreApplication::instance()->thread();
}

// A kernel event of a type the filter does not know.
class OtherEvent : public qel::KernelEvents
{
public:
    // Its type number is passed straight to KernelEvents. The notify test sends this event and
    // expects runMethod not to be called.
    explicit OtherEvent(bool &ran) : KernelEvents(9001), ran(ran) {}
    void runMethod() override { ran = true; }

private:
    // Refers to the caller's flag, so the event must not outlive that flag.
    bool &ran;
};

} // namespace

TEST(GuiHandOver, BeforeAnyApplicationObjectRunsAtOnceOnTheCaller)
{
    EXPECT_TRUE(beforeApplication.isGuiThread);
    EXPECT_TRUE(beforeApplication.ranAtOnce);
}

TEST(GuiHandOver, OnTheGuiThreadWithoutDelayRunsBeforeReturning)
{
    ASSERT_TRUE(qel::qt::is_Gui_Thread());
    bool ran = false;
    // No delay is given and the caller is the GUI thread, so ran is already true when the call
    // returns.
    qel::qt::run_in_Gui_Thread([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(GuiHandOver, OnTheGuiThreadWithDelayRunsOnceFromTheLoop)
{
    int runs = 0;
    QElapsedTimer timer;
    timer.start();
    // With a 40 ms delay the call only schedules the function, so runs is still 0 on the next
    // line. The elapsed-time check uses 39, one below the delay.
    qel::Kernel::runInGui([&runs] { ++runs; }, 40);
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(kit::waitFor([&] { return runs > 0; }));
    EXPECT_GE(timer.elapsed(), 39);
    // Nothing marks a second run that never comes: a short look, longer than
    // the delay, is all a test can give it (a late one passes unseen).
    kit::waitFor([] { return false; }, 60);
    // Still 1 after the extra 60 ms look, so the delayed function ran once.
    EXPECT_EQ(runs, 1);
}

TEST(GuiHandOver, HugeDelayIsClampedNotWrapped)
{
    // 2^32 + 5 ms would wrap to 5 ms in a 32-bit int. The pending timer stays
    // in the child, which ends without cleaning up.
    kit::ChildResult r = kit::runInChild([] {
        bool ran = false;
        // (1 << 32) + 5 = 4294967301 ms. If clamped, the function stays pending past the 80 ms
        // look and the child returns 0; a run would make the exit code 1.
        qel::Kernel::runInGui([&ran] { ran = true; }, (1ull << 32) + 5);
        // A wrapped delay of 5 ms would have run by now; nothing marks the
        // run that must not come, so the look is short.
        kit::waitFor([] { return false; }, 80);
        return ran ? 1 : 0;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
}

TEST(GuiHandOver, PostsFromAWorkerRunInOrderOnTheGuiThread)
{
    std::vector<int> order;
    std::atomic<bool> offGui{false};
    std::thread worker([&] {
        EXPECT_FALSE(qel::qt::is_Gui_Thread());
        for (int i = 0; i < 50; ++i)
            qel::qt::run_in_Gui_Thread(
                [&order, &offGui, i] {
                    // Any call that lands off the GUI thread sets offGui for good, so one stray
                    // run is enough to fail the check below.
                    if (QThread::currentThread() != guiThread())
                        offGui = true;
                    order.push_back(i);
                },
                i == 0 ? 5000 : 0); // the delay is ignored off the GUI thread
    });
    worker.join();
    // Nothing has run yet, because the posts wait for the GUI thread's event loop and join blocks
    // that thread.
    EXPECT_TRUE(order.empty());
    // Were the first post's delay kept, it would run last: the order shows it.
    ASSERT_TRUE(kit::waitFor([&] { return order.size() == 50; }));
    EXPECT_FALSE(offGui.load());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(GuiHandOver, DataMovedToTheGuiThread)
{
    std::vector<int> received;
    bool onGui = false;
    std::vector<int> given{1, 2, 3};
    std::thread worker([&] {
        // Called from the worker, so the callback reaches the GUI thread through a posted event.
        // given is emptied by the call itself, before join returns.
        qel::Kernel::move_to_main_thread<std::vector<int>>("move_test_to_main_thread", given,
            [&](std::vector<int> &&data) {
                onGui = QThread::currentThread() == guiThread();
                received = std::move(data);
            });
    });
    worker.join();
    EXPECT_TRUE(given.empty()) << "the caller's object is left empty";
    ASSERT_TRUE(kit::waitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onGui);

    std::vector<int> here{4};
    // Called on the GUI thread, the callback runs before the call returns, so received is {4} with
    // no waiting.
    qel::Kernel::move_to_main_thread<std::vector<int>>("move_test_to_main_thread", here,
        [&](std::vector<int> &&data) { received = std::move(data); });
    EXPECT_EQ(received, std::vector<int>{4}) << "on the GUI thread at once";
}

TEST(GuiHandOver, EventTypes)
{
    EXPECT_FALSE(qel::KernelEvents::is_kernel_event(nullptr));
    QEvent other(static_cast<QEvent::Type>(9001));
    // A plain QEvent is not taken for a kernel event, whatever its type number.
    EXPECT_FALSE(qel::KernelEvents::is_kernel_event(&other));
    qel::XLambda_GUI_Event lambda([] {});
    EXPECT_TRUE(qel::KernelEvents::is_kernel_event(&lambda));
    // The two known kinds are told apart by type: the lambda event reports 9100 and the generic
    // one 9000, as the checks pin.
    EXPECT_TRUE(qel::KernelEvents::is_event_lambda(&lambda));
    EXPECT_FALSE(qel::KernelEvents::is_event_Generic(&lambda));
    EXPECT_EQ(static_cast<int>(lambda.type()), 9100);
    qel::QelKernelEvent<int> generic(7, [](int &&) {});
    EXPECT_TRUE(qel::KernelEvents::is_event_Generic(&generic));
    EXPECT_EQ(static_cast<int>(generic.type()), 9000);
}

TEST(GuiHandOver, NotifyRunsKernelEventsOnlyOfTheTwoTypes)
{
    bool ran = false;
    qel::XLambda_GUI_Event lambda([&ran] { ran = true; });
    // sendEvent delivers synchronously through notify, so ran is set when it returns.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &lambda);
    EXPECT_TRUE(ran);

    bool otherRan = false;
    OtherEvent other(otherRan);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
    // OtherEvent derives from KernelEvents, yet its runMethod is not called, because its type is
    // neither of the two known ones.
    EXPECT_FALSE(otherRan);

    QEvent plain(QEvent::User);
    // A non-kernel event also goes through notify; the test only needs the send to return.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &plain);
}

TEST(GuiHandOver, EmptyFunctionsAreLoggedNotCalled)
{
    kit::LogCapture log;
    qel::XLambda_GUI_Event empty{std::function<void()>()};
    // An empty std::function is not called; runMethod logs an error line instead, which is checked
    // below.
    empty.runMethod();
    qel::QelKernelEvent<int> noData(1, std::function<void(int &&)>());
    noData.runMethod();
    // An empty function passed on the GUI thread must not be called either; no log line is checked
    // for this call.
    qel::qt::run_in_Gui_Thread(std::function<void()>());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XLamdaGUIEvent::runMethod functionGUI == null"));
    EXPECT_TRUE(log.contains("QelKernelEvent::runMethod, fuData == nullptr"));
}

TEST(GuiHandOver, DebugLines)
{
    kit::LogCapture log;
    qel::Kernel::set_debug_kernel_events(true);
    std::atomic<bool> ran{false};
    // Posted from a worker with the default delay, which the event's constructor logs as msWait:0.
    std::thread([&ran] { qel::qt::run_in_Gui_Thread([&ran] { ran = true; }); }).join();
    ASSERT_TRUE(kit::waitFor([&] { return ran.load(); }));
    // The debug flag is process-wide, so it is cleared before the checks and does not carry into
    // later tests.
    qel::Kernel::set_debug_kernel_events(false);
    EXPECT_FALSE(qel::Kernel::is_debug_kernel_events());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XLamdaGUIEvent::XLambda_GUI_Event, msWait:0"));
    EXPECT_TRUE(log.contains("Kernel::filterQelEvents - XKernelEvent"));
    EXPECT_TRUE(log.contains("XLamdaGUIEvent::~runMethod"));
}

TEST(GuiHandOver, KernelProcessWideFacts)
{
    ASSERT_NE(qel::Kernel::kernel(), nullptr);
    // The kernel's main thread is the thread the tests run on.
    EXPECT_EQ(qel::Kernel::getMainThreadID(), qel::getCurrentThreadID());
    EXPECT_EQ(qel::Kernel::companyName(), QStringLiteral("qelvane"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("qelvane"));
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
    EXPECT_EQ(qel::Kernel::kernel()->toString(), QStringLiteral("TestApplication"));
    EXPECT_EQ(qel::Kernel::kernel()->execute(), 0);
}
