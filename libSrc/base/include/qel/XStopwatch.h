#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

// A start/stop clock in wall-clock microseconds. Start and stop may repeat:
// the total adds up every completed pair, the first start is kept. Each field
// is an atomic of its own, so one thread may read while another measures;
// a time of 0 means "not set".
class BASE_EXPORT XStopwatch
{
public:
    static XAtomic<bool> atomicFlagDebug;

    XStopwatch() = default;
    XStopwatch(const XStopwatch &other) { copyFrom(other); }
    XStopwatch(XStopwatch &&other) noexcept { copyFrom(other); }
    XStopwatch &operator=(const XStopwatch &other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    XStopwatch &operator=(XStopwatch &&other) noexcept
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    virtual ~XStopwatch();

    void start();
    // Without a start: WARN and nothing changes.
    void stop();
    void reset();

    bool isStarted() const { return timeStart.load() != 0; }
    bool isStopped() const { return timeStop.load() != 0; }
    bool isReset() const;

    std::uint64_t getTimeFirst() const { return timeFirst.load(); }
    std::uint64_t getTimeStart() const { return timeStart.load(); }
    std::uint64_t getTimeStop() const { return timeStop.load(); }

    // The queries below answer 0 in the wrong state (most of them with a WARN).
    std::uint64_t elapsed_time_microSeconds() const;
    std::uint64_t elapsed_time_milliSeconds() const;
    std::uint64_t elapsed_time_microSeconds_total() const;
    std::uint64_t elapsed_time_milliSeconds_total() const;
    std::uint64_t delta_now_microSeconds() const;
    std::uint64_t delta_now_milliSeconds() const;

    QString asStringDeltaSecond() const;
    // Milliseconds: "XStopwatch-RESET", "XStopwatch-started, not stopped, ...",
    // "delta:$ ms" or "elapsed:$ ms, total elapsed:$ ms".
    QString toString(bool deltaOnly) const;
    // The same in the seconds form ("delta:0,000.150 sec").
    QString toStringMicroseconds(bool deltaOnly) const;
    void show(unsigned indentation) const;
    void showMicroseconds(unsigned indentation, bool deltaOnly) const;

private:
    void copyFrom(const XStopwatch &other)
    {
        timeFirst.store(other.timeFirst.load());
        timeStart.store(other.timeStart.load());
        timeStop.store(other.timeStop.load());
        timeTotal.store(other.timeTotal.load());
    }
    // now - start, never below 0 (the wall clock may step back).
    static std::uint64_t span(std::uint64_t from, std::uint64_t to) { return to > from ? to - from : 0; }

    std::atomic<std::uint64_t> timeFirst{0};
    std::atomic<std::uint64_t> timeStart{0};
    std::atomic<std::uint64_t> timeStop{0};
    std::atomic<std::uint64_t> timeTotal{0};
};

} // namespace qel
