#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XStopwatch.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

// One timing-slot record: a named stopwatch with a kind, the creating thread
// and a running number. Records live inside the collector (XTimeStats);
// readers get copies. A record runs once: new -> running -> valid.
class BASE_EXPORT XTimeSlot_Impl
{
public:
    struct SLOT
    {
        enum SLOT_TYPE : int {
            STANDARD = 0,
            READ = 1,
            WRITE = 2,
            CALC = 3,
            CREATE = 4,
            PARSE = 5,
            CONVERT = 6,
            GUI = 7,
            OPENGL = 8,
            TESTING = 9,
            SLEEP = 10,
        };
    };

    static XAtomic<bool> atomicFlagDebug;

    XTimeSlot_Impl() = default;
    XTimeSlot_Impl(const XTimeSlot_Impl &other);
    XTimeSlot_Impl &operator=(const XTimeSlot_Impl &other);
    // Copies, then leaves the source new (flags cleared, stopwatch reset).
    XTimeSlot_Impl(XTimeSlot_Impl &&other) noexcept;
    XTimeSlot_Impl &operator=(XTimeSlot_Impl &&other) noexcept;
    virtual ~XTimeSlot_Impl();

    // Starts once; a second start logs an ERROR (not for the shared dummy).
    void start();
    // Stops once; a second stop logs an ERROR.
    void stop();

    void setMessage(const QString &text);
    // Sets the end message and stops the slot when it still runs.
    void setMessageEnd(const QString &text);
    QString messageBegin() const;
    QString messageEnd() const;

    SLOT::SLOT_TYPE getSlotType() const { return static_cast<SLOT::SLOT_TYPE>(slotType.load()); }
    XTimeSlot_Impl &setSlotType(SLOT::SLOT_TYPE type)
    {
        slotType.store(type);
        return *this;
    }
    XTimeSlot_Impl &setType_STANDARD() { return setSlotType(SLOT::STANDARD); }
    XTimeSlot_Impl &setType_READ() { return setSlotType(SLOT::READ); }
    XTimeSlot_Impl &setType_WRITE() { return setSlotType(SLOT::WRITE); }
    XTimeSlot_Impl &setType_CALC() { return setSlotType(SLOT::CALC); }
    XTimeSlot_Impl &setType_CREATE() { return setSlotType(SLOT::CREATE); }
    XTimeSlot_Impl &setType_PARSE() { return setSlotType(SLOT::PARSE); }
    XTimeSlot_Impl &setType_CONVERT() { return setSlotType(SLOT::CONVERT); }
    XTimeSlot_Impl &setType_GUI() { return setSlotType(SLOT::GUI); }
    XTimeSlot_Impl &setType_OPENGL() { return setSlotType(SLOT::OPENGL); }
    XTimeSlot_Impl &setType_TESTING() { return setSlotType(SLOT::TESTING); }
    XTimeSlot_Impl &setType_SLEEP() { return setSlotType(SLOT::SLEEP); }

    bool isStarted() const { return flagStarted.load(); }
    bool isStopped() const { return flagStopped.load(); }
    bool isStartedButNotStopped() const { return stopwatch.isStarted() && !stopwatch.isStopped(); }
    bool isValid() const { return stopwatch.isStarted() && stopwatch.isStopped(); }
    // Elapsed microseconds of a valid record, else 0.
    std::uint64_t delta() const { return isValid() ? stopwatch.elapsed_time_microSeconds() : 0; }

    const XStopwatch &getStopwatch() const { return stopwatch; }
    std::int32_t getThreadId() const { return threadId.load(); }
    std::uint32_t getNumber() const { return number.load(); }
    void setThreadId(std::int32_t id) { threadId.store(id); }
    void setNumber(std::uint32_t n) { number.store(n); }

    // The report line; `total` (microseconds) is the base of the share.
    QString toString(std::uint64_t total) const;
    void show(unsigned indentation) const;

    // "____READ" (eight characters) and "READ".
    static QString slotTypeToString(int type);
    static QString slot_type_to_string(int type);

private:
    friend class XTimeSlot;
    friend class XTimeStats;
    // The handle's stop at scope end: quiet, and once even when copies of the
    // handle end on several threads at the same time.
    void stopIfRunning();
    void copyFrom(const XTimeSlot_Impl &other);

    QString message;
    QString messageEnd_;
    std::atomic<bool> flagStarted{false};
    std::atomic<bool> flagStopped{false};
    mutable QMutex mutex;
    XStopwatch stopwatch;
    std::atomic<std::int32_t> threadId{0};
    std::atomic<std::uint32_t> number{0};
    std::atomic<int> slotType{SLOT::STANDARD};
};

} // namespace qel
