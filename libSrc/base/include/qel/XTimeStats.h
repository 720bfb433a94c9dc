#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XTimeSlot.h"
#include "qel/XTimeSlot_Impl.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

// A collector of named timing slots from any thread: at most maxCountSlots
// records (65536 for the process-wide one), reported sorted as log lines or
// as copies. Room for all records is reserved up front, so records never move
// while handles point at them. clear and setMaxSlots discard the records;
// storage that a live handle still points at stays until that handle goes.
class BASE_EXPORT XTimeStats
{
public:
    struct SORT
    {
        enum SORT_TYPE : int { NUMBER = 0, THREAD = 1, DELTA_TIME = 2, TYPE_SLOT = 3 };
    };

    // When false no slot is recorded: handles get the shared dummy record.
    static XAtomic<bool> atomicFlagEnabled;

    XTimeStats();
    explicit XTimeStats(std::uint32_t maxSlots);
    XTimeStats(const XTimeStats &) = delete;
    XTimeStats &operator=(const XTimeStats &) = delete;
    virtual ~XTimeStats();

    static XTimeStats &getInstance();

    XTimeSlot startSlot(const QString &name);
    static XTimeSlot start_slot(const QString &name);
    // Stops the handle's record and starts the next one (same kind) on the
    // process-wide collector, named `name`, else the end message, else the
    // begin message of the old one.
    static XTimeSlot chain_slot(XTimeSlot &slot, const QString &name);

    void clear();
    void setMaxSlots(std::uint32_t maxSlots);
    std::uint32_t maxSlots() const { return maxCountSlots.load(); }
    // Slots created since the last clear (refused ones not counted).
    std::int32_t getCount() const { return count.load(); }
    bool hasTimeSlots() const;

    std::vector<XTimeSlot_Impl> getSortedSlotsCopy(int sortType, bool ascending) const;
    static std::uint64_t getSumOfDeltas(const std::vector<XTimeSlot_Impl> &records);
    QStringList getSortedStringArray(std::uint64_t &total, int sortType) const;
    void show(unsigned indentation, int sortType) const;
    void show(int sortType) const { show(0, sortType); }
    static void show_slots(unsigned indentation, int sortType);
    static void show_slots(int sortType) { show_slots(0, sortType); }
    static QString sortTypeToString(int sortType);
    QString toString() const;

    // The shared stand-in record (recording off, collector full).
    static XTimeSlot_Impl &dummySlot();

private:
    XTimeSlot createSlotImpl();
    void replaceStorage();

    mutable QMutex mutex;
    std::atomic<std::int32_t> count{0};
    std::shared_ptr<detail::TimeSlotBlock> block;
    std::atomic<std::uint32_t> maxCountSlots{65536};

    friend struct XTimeStatsInit;
    static std::shared_ptr<detail::TimeSlotBlock> dummyBlock;
};

// Demonstrates chained slots on a pool thread (three steps of 50, 60, 80 ms).
BASE_EXPORT void someStupidThreadTest();

} // namespace qel
