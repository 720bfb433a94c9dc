/*
 * Records named timing slots in a block of slot records shared with the XTimeSlot handles that
 * point into it. createSlotImpl takes the mutex and hands out the next free index until the slot
 * limit is reached. When recording is off, the limit is reached or the block yields no record, it
 * falls back to one dummy record that all such handles share. chain_slot stops one slot and starts
 * the next with the same slot type. clear and setMaxSlots retire the current block and swap in a
 * fresh one. Reports copy the records under the mutex, sort the copy outside it and log one line
 * per slot plus the sum of deltas.
 */
#include "qel/XTimeStats.h"

#include "XTimeSlotBlock_p.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XThread.h"
#include "qel/XThreadPool.h"
#include "qel/QelTime.h"
#include "qel/xformat.h"

#include <QMutexLocker>

#include <algorithm>

namespace qel {

namespace {

std::shared_ptr<detail::TimeSlotBlock> makeBlock(std::uint32_t maxSlots)
{
    return std::make_shared<detail::TimeSlotBlock>(maxSlots);
}

std::int32_t callingThreadId()
{
    const std::uint32_t id = getCurrentThreadID();
    // The main thread is recorded as 0 and any other thread by its own id.
    return Logger::isMainThread(id) ? 0 : static_cast<std::int32_t>(id);
}

} // namespace

// Without an argument the limit is 65536 slots.
XTimeStats::XTimeStats() : XTimeStats(65536) {}

XTimeStats::XTimeStats(std::uint32_t maxSlots) : block(makeBlock(maxSlots)), maxCountSlots(maxSlots) {}

// The block is only flagged, not freed, because live handles share ownership of it.
XTimeStats::~XTimeStats()
{
    if (block)
        block->retired.store(true);
}

XTimeStats &XTimeStats::getInstance()
{
    static XTimeStats instance;
    return instance;
}

// The dummy is record 0 of the dummy block; every fallback handle points at this same record.
XTimeSlot_Impl &XTimeStats::dummySlot()
{
    return *dummyBlock->make(0);
}

XTimeSlot XTimeStats::createSlotImpl()
{
    // With recording disabled no lock is taken at all.
    if (!atomicFlagEnabled)
        return XTimeSlot(&dummySlot(), dummyBlock);
    QMutexLocker lock(&mutex);
    const std::uint32_t max = maxCountSlots.load();
    const std::int32_t n = count.load();
    // With a limit of 0 every call ends here and gets the dummy.
    if (static_cast<std::uint32_t>(n) >= max) {
        // The lock is released before logging, so the log call never runs under the mutex.
        lock.unlock();
        logWarn("XTimeStats::createSlotImpl - maximum Slots size_range is:$", max);
        return XTimeSlot(&dummySlot(), dummyBlock);
    }
    XTimeSlot_Impl *record = block->make(static_cast<std::uint32_t>(n));
    if (!record) {
        lock.unlock();
        logError("XTimeStats::createSlotImpl, out of memory at slot $", n);
        return XTimeSlot(&dummySlot(), dummyBlock);
    }
    record->setNumber(static_cast<std::uint32_t>(n));
    record->setThreadId(callingThreadId());
    // count only advances after the record is numbered and tagged, so readers holding the mutex
    // never see a half-filled slot.
    count.store(n + 1);
    return XTimeSlot(record, block);
}

XTimeSlot XTimeStats::startSlot(const QString &name)
{
    XTimeSlot slot = createSlotImpl();
    // The dummy is recognised by address; it always carries "DUMMY-LOOP" whatever name was asked
    // for.
    if (slot.get() == &dummySlot())
        slot->setMessage(QStringLiteral("DUMMY-LOOP"));
    else
        slot->setMessage(name);
    slot->start();
    return slot;
}

XTimeSlot XTimeStats::start_slot(const QString &name)
{
    return getInstance().startSlot(name);
}

// An empty name falls back to the old slot's end message, then to its begin message, so a chain
// keeps a label.
XTimeSlot XTimeStats::chain_slot(XTimeSlot &slot, const QString &name)
{
    XTimeSlot_Impl *record = slot.operator->();
    QString next = name;
    if (next.isEmpty())
        next = record->messageEnd();
    if (next.isEmpty())
        next = record->messageBegin();
    // The type is read before the old slot is stopped so it can be carried into the next one.
    const XTimeSlot_Impl::SLOT::SLOT_TYPE type = record->getSlotType();
    // The shared dummy may have been stopped by any of its handles; a
    // discarded record is left alone.
    if (record == &dummySlot())
        record->stopIfRunning();
    else if (!slot.isDiscarded())
        record->stop();
    XTimeSlot nextSlot = start_slot(next);
    // The shared dummy is never given a type, so one caller cannot retype it for all others.
    if (nextSlot.get() != &dummySlot())
        nextSlot->setSlotType(type);
    return nextSlot;
}

// Callers must hold the mutex; clear and setMaxSlots both do.
void XTimeStats::replaceStorage()
{
    // Handles on the old records keep their storage alive; they see it retired.
    block->retired.store(true);
    block = makeBlock(maxCountSlots.load());
    count.store(0);
}

void XTimeStats::clear()
{
    QMutexLocker lock(&mutex);
    logInfo("XTimeStats::clear, maxCountSlots:$", maxCountSlots.load());
    replaceStorage();
}

void XTimeStats::setMaxSlots(std::uint32_t maxSlots)
{
    QMutexLocker lock(&mutex);
    logInfo("XTimeStats::setMaxSlots, maxSlots:$", maxSlots);
    maxCountSlots.store(maxSlots);
    replaceStorage();
}

bool XTimeStats::hasTimeSlots() const
{
    QMutexLocker lock(&mutex);
    return count.load() > 0;
}

// The records are copied under the lock and sorted without it; an unknown sortType keeps index
// order.
std::vector<XTimeSlot_Impl> XTimeStats::getSortedSlotsCopy(int sortType, bool ascending) const
{
    std::vector<XTimeSlot_Impl> copy;
    {
        QMutexLocker lock(&mutex);
        const std::uint32_t n = static_cast<std::uint32_t>(count.load());
        copy.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i)
            copy.push_back(block->at(i));
    }
    // Descending order swaps the comparison arguments; std::sort is not stable, so equal keys come
    // back in any order.
    auto sortBy = [&](auto key) {
        if (ascending)
            std::sort(copy.begin(), copy.end(), [&](const XTimeSlot_Impl &a, const XTimeSlot_Impl &b) {
                return key(a) < key(b);
            });
        else
            std::sort(copy.begin(), copy.end(), [&](const XTimeSlot_Impl &a, const XTimeSlot_Impl &b) {
                return key(b) < key(a);
            });
    };
    switch (sortType) {
    case SORT::NUMBER: sortBy([](const XTimeSlot_Impl &s) { return s.getNumber(); }); break;
    case SORT::THREAD: sortBy([](const XTimeSlot_Impl &s) { return s.getThreadId(); }); break;
    case SORT::DELTA_TIME: sortBy([](const XTimeSlot_Impl &s) { return s.delta(); }); break;
    case SORT::TYPE_SLOT: sortBy([](const XTimeSlot_Impl &s) { return int(s.getSlotType()); }); break;
    default: break;
    }
    return copy;
}

std::uint64_t XTimeStats::getSumOfDeltas(const std::vector<XTimeSlot_Impl> &records)
{
    std::uint64_t sum = 0;
    for (const XTimeSlot_Impl &s : records)
        sum += s.delta();
    return sum;
}

// Always ascending; total receives the sum of all deltas and each line is formatted against it.
QStringList XTimeStats::getSortedStringArray(std::uint64_t &total, int sortType) const
{
    const std::vector<XTimeSlot_Impl> copy = getSortedSlotsCopy(sortType, true);
    total = getSumOfDeltas(copy);
    QStringList lines;
    lines.reserve(int(copy.size()));
    for (const XTimeSlot_Impl &s : copy)
        lines << s.toString(total);
    return lines;
}

void XTimeStats::show(unsigned indentation, int sortType) const
{
    std::uint64_t total = 0;
    const QStringList lines = getSortedStringArray(total, sortType);
    // The slot lines are logged four columns deeper than the header and footer.
    logDebugIndented(indentation, "XTimeSlots:$, sorted by $", lines.size(), sortTypeToString(sortType));
    for (const QString &line : lines)
        logDebugIndented(indentation + 4, "$", line);
    logDebugIndented(indentation, "XTimeSlots, deltas total:$", formatMicrosecond_as_Sec(total));
}

void XTimeStats::show_slots(unsigned indentation, int sortType)
{
    getInstance().show(indentation, sortType);
}

QString XTimeStats::sortTypeToString(int sortType)
{
    switch (sortType) {
    case SORT::NUMBER: return QStringLiteral("NUMBER");
    case SORT::THREAD: return QStringLiteral("THREAD");
    case SORT::DELTA_TIME: return QStringLiteral("DELTA_TIME");
    case SORT::TYPE_SLOT: return QStringLiteral("TYPE_SLOT");
    // An unknown value is shown with its number, e.g. "SORT-UNKNOWN:9".
    default: return xformat("SORT-UNKNOWN:$", sortType);
    }
}

QString XTimeStats::toString() const
{
    QMutexLocker lock(&mutex);
    return xformat("$ timeSlots", count.load());
}

// Queues a chain of three slots on the global pool, sleeping 50, 60 and 80 ms between them; it
// returns at once, so the second log line can appear before the pooled work has run.
void someStupidThreadTest()
{
    logTest("someStupidThreadTest");
    XThreadPool::start_function_global([] {
        XTimeSlot slot = XTimeStats::start_slot(QStringLiteral("READ DB test"));
        slot->setType_TESTING();
        xSleep(50);
        slot = XTimeStats::chain_slot(slot, QStringLiteral("PARSE DB test"));
        xSleep(60);
        slot = XTimeStats::chain_slot(slot, QStringLiteral("CONVERT DB test"));
        xSleep(80);
        slot->setMessageEnd(QStringLiteral("finish of all stupid tests"));
    });
    logTest("~someStupidThreadTest");
}

} // namespace qel
