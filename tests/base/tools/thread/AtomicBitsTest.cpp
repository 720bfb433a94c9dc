#include "qel/AtomicBits.h"
#include "qel/AtomicBitsWatcher.h"
#include "qel/QelTime.h"
#include "qel/TransactionAtomicBits.h"

#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using qel::AtomicBits;
using qel::BitFlags;

namespace {

// Counts every report of a flag word. The tests run on the GUI thread, where a
// GUI delivery runs before the changing call returns.
struct Reports
{
    explicit Reports(AtomicBits &bits)
    {
        bits.listenerChanged.add([this](const BitFlags<unsigned int> &o, const BitFlags<unsigned int> &n) {
            ++changed;
            order += 'C';
            lastOld = o.value();
            lastNew = n.value();
        });
        bits.listenerGui.add([this](AtomicBits &) {
            ++gui;
            order += 'G';
        });
        bits.setInfoCallBack([this](std::uint32_t o, std::uint32_t n) {
            ++info;
            order += 'I';
            infoOld = o;
            infoNew = n;
        });
    }
    int changed = 0, gui = 0, info = 0;
    std::uint32_t lastOld = 0, lastNew = 0, infoOld = 0, infoNew = 0;
    std::string order;
};

struct NotifyCase
{
    const char *name;
    std::uint32_t start;
    bool emitOn;
    std::function<void(AtomicBits &)> change;
    std::uint32_t expectValue;
    int changed, gui, info;
};

} // namespace

TEST(AtomicBits, NotificationTable)
{
    const std::vector<NotifyCase> cases = {
        {"setFlag emit off", 0x0, false, [](AtomicBits &b) { b.setFlag(0x1, true); }, 0x1, 0, 0, 0},
        {"setFlag already set still reports", 0x1, true, [](AtomicBits &b) { b.setFlag(0x1, true); }, 0x1, 1, 1, 1},
        {"operator+=", 0x0, true, [](AtomicBits &b) { b += 0x2; }, 0x2, 1, 1, 1},
        {"operator-=", 0x3, true, [](AtomicBits &b) { b -= 0x2; }, 0x1, 1, 1, 1},
        {"changeFlags", 0x13, true, [](AtomicBits &b) { b.changeFlags(0x3, 0x24); }, 0x34, 1, 1, 1},
        {"changeFlags emit off", 0x13, false, [](AtomicBits &b) { b.changeFlags(0x3, 0x24); }, 0x34, 0, 0, 0},
        {"delFlag", 0x3, true, [](AtomicBits &b) { b.delFlag(0x1); }, 0x2, 1, 1, 1},
        {"toggleFlag", 0x1, true, [](AtomicBits &b) { b.toggleFlag(0x3); }, 0x0, 1, 1, 1},
        {"set_flag only-if-changed, unchanged", 0x4, false,
            [](AtomicBits &b) { b.set_flag(0x4, true, true, true); }, 0x4, 1, 0, 0},
        {"set_flag only-if-changed, changed", 0x0, false, [](AtomicBits &b) { b.set_flag(0x4, true, true, true); },
            0x4, 1, 1, 0},
        {"set_flag always", 0x4, false, [](AtomicBits &b) { b.set_flag(0x4, true, true, false); }, 0x4, 1, 1, 0},
        {"set_flag notify off ignores emit", 0x0, true, [](AtomicBits &b) { b.set_flag(0x4, true, false, false); },
            0x4, 0, 0, 0},
        {"toggle_flag", 0x0, false, [](AtomicBits &b) { b.toggle_flag(0x8, true); }, 0x8, 1, 1, 0},
        {"set_flags notify", 0x1, false, [](AtomicBits &b) { b.set_flags(0x30, true); }, 0x30, 1, 1, 1},
        {"set_flags quiet call", 0x1, true, [](AtomicBits &b) { b.set_flags(0x30, false); }, 0x30, 0, 0, 0},
        {"set_flags_quiet", 0x1, true, [](AtomicBits &b) { b.set_flags_quiet(0x30); }, 0x30, 0, 0, 0},
        {"assign value", 0x1, true, [](AtomicBits &b) { b = 0x30u; }, 0x30, 0, 0, 0},
        {"resetFlags emit on", 0x7, true, [](AtomicBits &b) { b.resetFlags(); }, 0x0, 1, 1, 1},
        {"resetFlags emit off", 0x7, false, [](AtomicBits &b) { b.resetFlags(); }, 0x0, 0, 0, 0},
        {"reset_flags notify", 0x7, false, [](AtomicBits &b) { b.reset_flags(true); }, 0x0, 1, 1, 0},
        {"setBitNumber fire, emit off", 0x0, false, [](AtomicBits &b) { b.setBitNumber(33, true, true); }, 0x2, 1,
            1, 0},
        {"setBitNumber no fire, emit on", 0x2, true, [](AtomicBits &b) { b.setBitNumber(1, false, false); }, 0x0, 0,
            0, 1},
        {"setBitNumber fire, emit on", 0x0, true, [](AtomicBits &b) { b.setBitNumber(4, true, true); }, 0x10, 1, 1,
            1},
        {"setLowPart emit on", 0x30001, true, [](AtomicBits &b) { b.setLowPart(7); }, 0x7, 0, 0, 1},
        {"setHighPart emit on", 0x10005, true, [](AtomicBits &b) { b.setHighPart(2); }, 0x30005, 0, 0, 1},
        {"setLowPart emit off", 0x1, false, [](AtomicBits &b) { b.setLowPart(7); }, 0x7, 0, 0, 0},
    };
    for (const NotifyCase &c : cases) {
        SCOPED_TRACE(c.name);
        AtomicBits bits(c.start);
        bits.setEmitChanges(c.emitOn);
        Reports r(bits);
        c.change(bits);
        EXPECT_EQ(bits.flags(), c.expectValue);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.gui, c.gui);
        EXPECT_EQ(r.info, c.info);
        if (r.changed) {
            EXPECT_EQ(r.lastOld, c.start);
            EXPECT_EQ(r.lastNew, c.expectValue);
        }
        if (r.info) {
            EXPECT_EQ(r.infoOld, c.start);
            EXPECT_EQ(r.infoNew, c.expectValue);
        }
    }
}

TEST(AtomicBits, ReportOrder)
{
    AtomicBits a;
    a.setEmitChanges(true);
    Reports ra(a);
    a.setFlag(0x1, true);
    EXPECT_EQ(ra.order, "CGI");

    AtomicBits b;
    b.setEmitChanges(true);
    Reports rb(b);
    b.setBitNumber(0, true, true);
    EXPECT_EQ(rb.order, "ICG") << "setBitNumber calls the info callback first";
}

TEST(AtomicBits, ReadingAndResults)
{
    AtomicBits b(0x2);
    EXPECT_TRUE(b.isFlag(0x6));
    EXPECT_TRUE(b == 0x6u);
    EXPECT_FALSE(b != 0x6u);
    b = 0x8u;
    EXPECT_FALSE(b.isFlag(0x6));
    EXPECT_TRUE(b != 0x6u);

    AtomicBits t(0x1);
    EXPECT_FALSE(t.toggleFlag(0x3));
    EXPECT_EQ(t.flags(), 0u);
    EXPECT_TRUE(t.toggleFlag(0x3));
    EXPECT_EQ(t.flags(), 0x3u);
    EXPECT_FALSE(t.setFlag(0x1, false));
    EXPECT_TRUE(t.set_flag(0x1, true, false, false));

    AtomicBits h(0x10005);
    EXPECT_EQ(h.lowPart(), 5u);
    EXPECT_EQ(h.highPart(), 1u);
    EXPECT_EQ(h.setBitNumber(31, true, false), 0x80010005u);
    EXPECT_FALSE(h.isZeroFlags());
    h.resetFlags();
    EXPECT_TRUE(h.isZeroFlags());
}

TEST(AtomicBits, CopyAndMove)
{
    AtomicBits source(0x5);
    source.setEmitChanges(true);
    int calls = 0;
    source.listenerChanged.add([&calls](const BitFlags<unsigned int> &, const BitFlags<unsigned int> &) { ++calls; });
    source.setInfoCallBack([&calls](std::uint32_t, std::uint32_t) { ++calls; });

    AtomicBits copy(source);
    EXPECT_EQ(copy.flags(), 0x5u);
    EXPECT_FALSE(copy.isEmitChanges());
    EXPECT_EQ(copy.listenerChanged.size(), 0);
    EXPECT_FALSE(copy.infoCallBack());

    AtomicBits assigned;
    assigned = source;
    EXPECT_EQ(assigned.flags(), 0x5u);
    EXPECT_TRUE(assigned.isEmitChanges());
    EXPECT_EQ(assigned.listenerChanged.size(), 0);

    AtomicBits moved(std::move(source));
    EXPECT_EQ(moved.flags(), 0x5u);
    EXPECT_TRUE(moved.isEmitChanges());
    EXPECT_EQ(source.flags(), 0u);
    EXPECT_FALSE(source.isEmitChanges());
    EXPECT_EQ(moved.listenerChanged.size(), 1);
    EXPECT_EQ(source.listenerChanged.size(), 0);
    EXPECT_FALSE(moved.infoCallBack()) << "the info callback is not moved";
    moved.setFlag(0x8, true);
    EXPECT_EQ(calls, 1) << "the moved lists stay enabled";
}

TEST(AtomicBits, TextForms)
{
    EXPECT_EQ(qel::bitsToString(static_cast<unsigned char>(1), false), QStringLiteral("1000_0000"));
    EXPECT_EQ(qel::bitsToString(static_cast<unsigned char>(65), true), QStringLiteral("( 1000_0010 ) = 65"));
    EXPECT_EQ(qel::bitsToString(static_cast<unsigned short>(32768), true),
        QStringLiteral("( 0000_0000   0000_0001 ) = 32768"));
    EXPECT_EQ(qel::bitsToString(0x80000001u, false),
        QStringLiteral("1000_0000   0000_0000   0000_0000   0000_0001"));
    EXPECT_EQ(AtomicBits(5).toString(),
        QStringLiteral("( 1010_0000   0000_0000   0000_0000   0000_0000 ) = 5, (low:5,high:0)"));
    EXPECT_EQ(AtomicBits(0x20003).toString().section(QLatin1Char(','), -2), QStringLiteral(" (low:3,high:2)"));
}

TEST(TransactionAtomicBits, RestoredValueReportsNothingChangedValueOnce)
{
    AtomicBits bits(0x1);
    bits.setEmitChanges(true);
    Reports r(bits);
    {
        qel::TransactionAtomicBits t(bits);
        EXPECT_TRUE(static_cast<bool>(t));
        EXPECT_FALSE(bits.isEmitChanges());
        bits.setFlag(0x4, true);
        bits.setFlag(0x4, false);
    }
    EXPECT_TRUE(bits.isEmitChanges());
    EXPECT_EQ(r.changed + r.gui + r.info, 0);

    {
        qel::TransactionAtomicBits t(bits);
        bits.setFlag(0x2, true);
        bits.setFlag(0x8, true);
        bits.set_flag(0x10, true, true, false); // an explicit notify still reports
    }
    EXPECT_EQ(r.info, 1);
    EXPECT_EQ(r.infoOld, 0x1u);
    EXPECT_EQ(r.infoNew, 0x1Bu);
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.gui, 1);

    AtomicBits quiet;
    Reports rq(quiet);
    {
        qel::TransactionAtomicBits t(quiet);
        quiet.setFlag(0x1, true);
    }
    EXPECT_EQ(rq.info, 0) << "emit-changes was off before the transaction";
}

TEST(AtomicBits, GuiDeliveryFromAnotherThreadRunsOnTheGuiThread)
{
    AtomicBits bits;
    bits.setEmitChanges(true);
    std::atomic<int> gui{0};
    std::atomic<bool> onGuiThread{true};
    std::atomic<std::uint32_t> seen{0};
    QThread *guiThread = QCoreApplication::instance()->thread();
    bits.listenerGui.add([&](AtomicBits &b) {
        if (QThread::currentThread() != guiThread)
            onGuiThread = false;
        seen = b.flags();
        ++gui;
    });
    std::thread([&] {
        bits.setFlag(0x1, true);
        bits.setFlag(0x2, true);
    }).join();
    EXPECT_EQ(gui.load(), 0) << "nothing runs before the event loop gets to it";
    ASSERT_TRUE(kit::waitFor([&] { return gui.load() == 2; }));
    EXPECT_TRUE(onGuiThread.load());
    EXPECT_EQ(seen.load(), 0x3u) << "a delivery sees the word as it is when it runs";
}

TEST(AtomicBits, DeliveriesOfADestroyedWordAreDropped)
{
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto *bits = new AtomicBits;
    bits->setEmitChanges(true);
    bits->listenerGui.add([counter](AtomicBits &) { ++*counter; });
    std::thread([bits] {
        for (int i = 0; i < 100; ++i)
            bits->toggleFlag(0x1);
    }).join();
    delete bits;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter->load(), 0);
}

TEST(AtomicBitsWatcher, WaitUntilBitIsSetReturnsAtOnceWhenSetAndOnStop)
{
    qel::AtomicBitsWatcher watcher(0x2);
    watcher.wait_until_bit_is_set(0x6); // already set: must not block
    EXPECT_TRUE(watcher.is_flag(0x2));

    qel::AtomicBitsWatcher idle;
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        idle.wait_until_bit_is_set(0x1);
        returned = true;
    });
    qel::xSleep(50);
    EXPECT_FALSE(returned.load());
    idle.stop();
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(idle.is_running());
    idle.reset();
    EXPECT_TRUE(idle.is_running());
    EXPECT_EQ(idle.get_flags(), 0u);
}

TEST(AtomicBitsWatcher, WaitStateChangeEndsOnAChangeNotOnStop)
{
    qel::AtomicBitsWatcher watcher;
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        watcher.wait_stateChange();
        returned = true;
    });
    qel::xSleep(30);
    watcher.stop();
    watcher.set_flags(0); // same value: no wake-up
    qel::xSleep(30);
    EXPECT_FALSE(returned.load());
    // The waiter may have started late and seen a later value: keep changing
    // it until the wait ends.
    for (int i = 0; !returned.load() && i < 1000; ++i) {
        watcher.set_bit_number(3, i % 2 == 0);
        qel::xSleep(5);
    }
    waiter.join();
    EXPECT_TRUE(returned.load());
}

TEST(XSleepBreakable, ReturnsSoonAfterTheStop)
{
    qel::XAtomic<bool> stop(false);
    std::uint64_t stoppedAt = 0;
    std::thread stopper([&] {
        qel::xSleep(100);
        stoppedAt = qel::getMilliseconds();
        stop = true;
    });
    // Asked for two minutes, it ends after the stop and long before its time;
    // only a sleep that ignores the stop reaches the minute.
    const std::uint64_t start = qel::getMilliseconds();
    qel::xSleep_breakable(120000, stop);
    const std::uint64_t end = qel::getMilliseconds();
    stopper.join();
    EXPECT_LT(end - start, 60000u);
    EXPECT_GE(end, stoppedAt);

    qel::XAtomic<bool> never(false);
    const std::uint64_t s2 = qel::getMilliseconds();
    qel::xSleep_breakable(50, never);
    EXPECT_GE(qel::getMilliseconds() - s2, 50u);
}
