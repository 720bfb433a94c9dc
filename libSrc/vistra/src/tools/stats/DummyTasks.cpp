/*
 * Creates fake timed work for the statistics window. Each action opens a time slot named after the
 * task, sleeps for the given time, then sets an optional end message and the slot type.
 * backGround_Tasks puts four actions on the global thread pool, foreground_LittleCalc runs one on
 * the calling thread, and the intensive variant only logs.
 */
#include "qel/vistra/DummyTasks.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XThreadPool.h"
#include "qel/XTimeSlot.h"
#include "qel/XTimeStats.h"

namespace qel {

namespace {

// The slot type and end message are set after the wait, while the slot object is still in scope.
void someAction(
    std::uint64_t msWait, const QString &name, const QString &messageEnd, XTimeSlot_Impl::SLOT::SLOT_TYPE type)
{
    logTest("someAction, msWait:$, strMessage:$", msWait, name);
    XTimeSlot slot = XTimeStats::start_slot(name);
    xSleep(msWait);
    if (!messageEnd.isEmpty())
        slot->setMessageEnd(messageEnd);
    slot->setSlotType(type);
}

} // namespace

void DummyTasks::backGround_Tasks()
{
    logDebug("testing for xStats only - dummy_addThreadedTasks");
    // Four pool tasks that can run at the same time, waiting 1200, 200, 12 and 2500 ms.
    XThreadPool::start_function_global(
        [] { someAction(1200, QStringLiteral("MemgCalc"), QString(), XTimeSlot_Impl::SLOT::CALC); });
    XThreadPool::start_function_global(
        [] { someAction(200, QStringLiteral("BMP => JPG"), QString(), XTimeSlot_Impl::SLOT::CONVERT); });
    XThreadPool::start_function_global(
        [] { someAction(12, QStringLiteral("Rendering"), QString(), XTimeSlot_Impl::SLOT::OPENGL); });
    XThreadPool::start_function_global(
        [] { someAction(2500, QStringLiteral("Write Big File"), QString(), XTimeSlot_Impl::SLOT::WRITE); });
}

void DummyTasks::foreground_LittleCalc()
{
    logDebug("testing for xStats only - dummy_addTasks");
    // Blocks the caller for 200 ms.
    someAction(200, QStringLiteral("littleCalc"), QString(), XTimeSlot_Impl::SLOT::CALC);
}

void DummyTasks::backGround_Task_intensive(XTimeSlot_Impl::SLOT::SLOT_TYPE, ITENSITY::ITENSITY_TYPE, int)
{
    logTest("DummyTasks::backGround_Task_intensive - not implemented yet");
}

} // namespace qel
