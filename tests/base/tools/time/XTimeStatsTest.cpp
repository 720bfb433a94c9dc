/*
 * Checks XStopwatch and the XTimeStats collector. XTimeStats hands out XTimeSlot handles to
 * XTimeSlot_Impl records numbered from 0. A record stops when its handle goes away, on stop, or on
 * setMessageEnd, and a full or disabled collector hands out a shared dummy instead. The cases
 * trace sorted copies, report lines, chaining, and clear or setMaxSlots while handles live,
 * including eight threads measuring during clears.
 */
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XStopwatch.h"
#include "qel/XTimeStats.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <thread>
#include <vector>

using qel::XStopwatch;
using qel::XTimeSlot;
using qel::XTimeSlot_Impl;
using qel::XTimeStats;

namespace {

// Waits until the wall clock has moved on by at least `us` microseconds.
void spinFor(std::uint64_t us)
{
    const std::uint64_t start = qel::getMicroseconds();
    while (qel::getMicroseconds() - start < us) {
    }
}

} // namespace

TEST(XStopwatch, StatesTotalsAndTexts)
{
    kit::LogCapture log;
    XStopwatch sw;
    EXPECT_TRUE(sw.isReset());
    EXPECT_EQ(sw.toString(false), "XStopwatch-RESET");
    // Stopping a watch that was never started only logs a warning and leaves it reset. The two
    // reads below likewise return 0 and log a warning each.
    sw.stop();
    EXPECT_TRUE(sw.isReset());
    EXPECT_EQ(sw.delta_now_microSeconds(), 0u);
    EXPECT_EQ(sw.elapsed_time_milliSeconds(), 0u);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XStopwatch::stop - not started before"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XStopwatch::delta_now_microSeconds - not started"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XStopwatch::elapsed_time_milliSeconds - not stopped"));

    sw.start();
    EXPECT_TRUE(sw.toStringMicroseconds(true).startsWith("XStopwatch-started, not stopped, delta now:"));
    spinFor(100);
    sw.stop();
    const std::uint64_t first = sw.elapsed_time_microSeconds();
    const std::uint64_t firstStart = sw.getTimeFirst();
    EXPECT_GE(first, 100u);
    // A second start begins a new span but keeps getTimeFirst from the first start, and the total
    // adds both spans.
    sw.start();
    spinFor(50);
    sw.stop();
    const std::uint64_t second = sw.elapsed_time_microSeconds();
    EXPECT_GE(second, 50u);
    EXPECT_EQ(sw.elapsed_time_microSeconds_total(), first + second);
    EXPECT_EQ(sw.getTimeFirst(), firstStart);
    // About 150 µs shows as zero whole seconds, so the text begins delta:0, with the fraction
    // after the comma.
    EXPECT_TRUE(sw.toStringMicroseconds(true).startsWith("delta:0,")) << sw.toStringMicroseconds(true).toStdString();
    EXPECT_TRUE(sw.toStringMicroseconds(true).endsWith(" sec"));
    EXPECT_TRUE(sw.toString(false).contains(QRegularExpression("^elapsed:\\d+ ms, total elapsed:\\d+ ms$")))
        << sw.toString(false).toStdString();

    XStopwatch copy = sw;
    EXPECT_EQ(copy.elapsed_time_microSeconds_total(), first + second);
    sw.reset();
    EXPECT_TRUE(sw.isReset());
}

TEST(XTimeStats, SlotsAreNumberedAndStopWithTheirHandle)
{
    qel::Logger::setThreadIDMain();
    // The capacity is 100. The inner block's handles are released at its end, which stops both
    // records before they are read.
    XTimeStats stats(100);
    {
        XTimeSlot a = stats.startSlot("first");
        a->setType_READ();
        EXPECT_TRUE(a->isStartedButNotStopped());
        XTimeSlot b = stats.startSlot("second");
        b->setMessageEnd("end of second");
        EXPECT_TRUE(b->isValid());
    }
    ASSERT_EQ(stats.getCount(), 2);
    const std::vector<XTimeSlot_Impl> records = stats.getSortedSlotsCopy(XTimeStats::SORT::NUMBER, true);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].getNumber(), 0u);
    EXPECT_EQ(records[0].messageBegin(), "first");
    EXPECT_EQ(records[0].getSlotType(), XTimeSlot_Impl::SLOT::READ);
    EXPECT_TRUE(records[0].isValid());
    EXPECT_EQ(records[1].messageEnd(), "end of second");
    // Created on the main thread.
    EXPECT_EQ(records[0].getThreadId(), 0);
    EXPECT_EQ(stats.toString(), "2 timeSlots");

    // setMaxSlots drops the existing records, so the next slot is numbered 0 again.
    stats.setMaxSlots(5);
    EXPECT_FALSE(stats.hasTimeSlots());
    XTimeSlot c = stats.startSlot("after");
    EXPECT_EQ(c->getNumber(), 0u);
}

TEST(XTimeStats, FullCollectorAndRecordingOffHandOutTheDummy)
{
    kit::LogCapture log;
    // With a capacity of 2, a and b are recorded, while c and d both get the shared dummy. Each
    // refusal logs once and the count stays at 2.
    XTimeStats stats(2);
    XTimeSlot a = stats.startSlot("a");
    XTimeSlot b = stats.startSlot("b");
    XTimeSlot c = stats.startSlot("c");
    XTimeSlot d = stats.startSlot("d");
    EXPECT_EQ(c.get(), &XTimeStats::dummySlot());
    EXPECT_EQ(d.get(), c.get());
    EXPECT_EQ(c->messageBegin(), "DUMMY-LOOP");
    EXPECT_EQ(stats.getCount(), 2);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.countText("XTimeStats::createSlotImpl - maximum Slots size_range is:2"), 2);
    EXPECT_EQ(log.count("already started"), 0);

    // With the static flag off, start_slot returns the dummy without recording. The flag is set
    // back at once so later cases record again.
    XTimeStats::atomicFlagEnabled = false;
    XTimeSlot off = XTimeStats::start_slot("not recorded");
    XTimeStats::atomicFlagEnabled = true;
    EXPECT_EQ(off.get(), &XTimeStats::dummySlot());
    EXPECT_EQ(off->messageBegin(), "DUMMY-LOOP");
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("already started"), 0);
}

TEST(XTimeStats, DoubleStopAndChaining)
{
    kit::LogCapture log;
    XTimeSlot slot = XTimeStats::start_slot("step one");
    slot->setType_CALC();
    slot->setMessageEnd("done");
    XTimeSlot_Impl *first = slot.get();
    // An empty message makes the new slot take the previous end message as its begin and keep the
    // previous type. The previous record stops and stays valid.
    slot = XTimeStats::chain_slot(slot, QString());
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(slot->messageBegin(), "done");
    EXPECT_EQ(slot->getSlotType(), XTimeSlot_Impl::SLOT::CALC);
    slot = XTimeStats::chain_slot(slot, "step three");
    EXPECT_EQ(slot->messageBegin(), "step three");
    ASSERT_TRUE(log.sync());
    // chain_slot stopped a record that setMessageEnd had stopped already.
    EXPECT_EQ(log.countText("XTimeSlot_Impl::stop, already stopped!"), 1);

    XTimeStats local(10);
    XTimeSlot empty = local.startSlot(QString());
    XTimeSlot next = XTimeStats::chain_slot(empty, QString());
    EXPECT_TRUE(next->messageBegin().isEmpty());
}

TEST(XTimeStats, SortsAndReportLines)
{
    qel::Logger::setThreadIDMain();
    XTimeStats stats(10);
    XTimeSlot longSlot = stats.startSlot("long");
    XTimeSlot shortSlot = stats.startSlot("short");
    XTimeSlot running = stats.startSlot("running");
    shortSlot->setType_WRITE();
    // long starts first and stops last, about 1000 µs in. short runs about 200 µs. running is
    // never stopped and keeps delta 0.
    spinFor(200);
    shortSlot->stop();
    spinFor(800);
    longSlot->setType_GUI();
    longSlot->stop();

    // false sorts by delta from largest to smallest, so the unstopped running slot comes last.
    const auto byDelta = stats.getSortedSlotsCopy(XTimeStats::SORT::DELTA_TIME, false);
    ASSERT_EQ(byDelta.size(), 3u);
    EXPECT_EQ(byDelta[0].messageBegin(), "long");
    EXPECT_EQ(byDelta[1].messageBegin(), "short");
    EXPECT_EQ(byDelta[2].delta(), 0u);
    const auto byType = stats.getSortedSlotsCopy(XTimeStats::SORT::TYPE_SLOT, true);
    EXPECT_EQ(byType[0].messageBegin(), "running");
    EXPECT_EQ(byType[2].messageBegin(), "long");
    // With the unknown key 99, running, the third slot created, still comes last, as in number
    // order.
    const auto unknown = stats.getSortedSlotsCopy(99, true);
    EXPECT_EQ(unknown[2].messageBegin(), "running");

    std::uint64_t total = 0;
    const QStringList lines = stats.getSortedStringArray(total, XTimeStats::SORT::NUMBER);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(total, byDelta[0].delta() + byDelta[1].delta());
    // A report line starts with the number and the thread id, zero-padded to three and six digits,
    // then the type padded with _ to eight characters.
    EXPECT_TRUE(lines[0].startsWith("000, 000000, _____GUI, ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(", delta:0,")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" %, long, ~")) << lines[0].toStdString();
    // An unstopped record prints RUNNING and 22 spaces in place of the delta and percentage, which
    // keeps the message column aligned.
    EXPECT_TRUE(lines[2].contains(", RUNNING" + QString(22, ' ') + ", running, ~")) << lines[2].toStdString();
    // Columns line up: the valid and the running form have the same width.
    EXPECT_EQ(lines[0].indexOf(", long"), lines[2].indexOf(", running"));

    XTimeSlot_Impl fresh;
    fresh.setMessage("never");
    const QString notValid = fresh.toString(0);
    // A never-started record prints SLOT-NOT-VALID padded with 32 spaces and so lands on the same
    // message column.
    EXPECT_EQ(notValid, "000, 000000, STANDARD, SLOT-NOT-VALID" + QString(32, ' ') + ", never, ~");
    EXPECT_EQ(notValid.indexOf(", never"), lines[2].indexOf(", running"));

    kit::LogCapture log;
    stats.show(2, XTimeStats::SORT::THREAD);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText("XTimeSlots:3, sorted by THREAD"));
    EXPECT_TRUE(log.contains("XTimeSlots, deltas total:"));
    EXPECT_EQ(XTimeStats::sortTypeToString(7), "SORT-UNKNOWN:7");
    EXPECT_EQ(XTimeSlot_Impl::slotTypeToString(XTimeSlot_Impl::SLOT::SLEEP), "___SLEEP");
    EXPECT_EQ(XTimeSlot_Impl::slot_type_to_string(XTimeSlot_Impl::SLOT::SLEEP), "SLEEP");
    EXPECT_EQ(XTimeSlot_Impl::slotTypeToString(11), "UNKNOWN-SLOT:11");
    EXPECT_EQ(XTimeSlot_Impl::slot_type_to_string(11), "SLOT:11 ?");
}

TEST(XTimeStats, HandlesOutliveAClearSafely)
{
    XTimeStats stats(100);
    XTimeSlot kept = stats.startSlot("kept");
    XTimeSlot copy = kept;
    // clear marks the existing handles discarded, and the new generation starts numbering at 0 in
    // a different record.
    stats.clear();
    EXPECT_TRUE(kept.isDiscarded());
    EXPECT_FALSE(stats.hasTimeSlots());
    XTimeSlot fresh = stats.startSlot("fresh");
    EXPECT_EQ(fresh->getNumber(), 0u);
    EXPECT_NE(fresh.get(), kept.get());
    // Handles of the old generation end without touching the new records.
    kept = XTimeSlot();
    copy = XTimeSlot();
    EXPECT_TRUE(fresh->isStartedButNotStopped());
}

TEST(XTimeStats, ClearWhileEightThreadsMeasure)
{
    qel::Logger::setThreadIDMain();
    XTimeStats stats(512);
    std::atomic<bool> go{true};
    std::vector<std::thread> threads;
    // Eight workers loop creating slots and handle copies, the odd ones also ending them by
    // message, until go turns false.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&stats, &go, t] {
            while (go.load()) {
                XTimeSlot slot = stats.startSlot(QString("thread %1").arg(t));
                slot->setType_CALC();
                XTimeSlot copy = slot;
                if (t % 2)
                    slot->setMessageEnd("end");
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // Every third round, starting at i = 0, resizes to 256 + i (256, 259, 262...). Each other
        // round clears. Every round takes a sorted copy while the workers run.
        if (i % 3 == 0)
            stats.setMaxSlots(256 + i);
        else
            stats.clear();
        (void)stats.getSortedSlotsCopy(XTimeStats::SORT::DELTA_TIME, false);
    }
    go = false;
    for (std::thread &t : threads)
        t.join();
    const auto records = stats.getSortedSlotsCopy(XTimeStats::SORT::THREAD, true);
    // The last round clears, and after that only workers create slots. The main thread's id is 0,
    // so each record left must carry a nonzero id.
    for (const XTimeSlot_Impl &s : records)
        EXPECT_NE(s.getThreadId(), 0);
}
