/*
 * Measures time in microseconds using atomic fields. start records the start time and, only on the
 * first start after a reset, the first start as well; stop records the stop time and adds the span
 * to a running total. Elapsed readings give the last start-to-stop span or the total, and give 0
 * until the watch counts as stopped. Delta readings measure from the last start to now, and the
 * text forms choose among the reset, running and stopped states.
 */
#include "qel/XStopwatch.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/xformat.h"

namespace qel {

XStopwatch::~XStopwatch() = default;

void XStopwatch::start()
{
    const std::uint64_t now = getMicroseconds();
    timeStart.store(now);
    std::uint64_t expected = 0;
    // Sets timeFirst only while it is still 0, so a series of start-stop pairs keeps the time of
    // the first start.
    timeFirst.compare_exchange_strong(expected, now);
}

void XStopwatch::stop()
{
    const std::uint64_t started = timeStart.load();
    // A start of 0 marks a watch not started since reset; stop then only warns and changes
    // nothing.
    if (started == 0) {
        logWarn("XStopwatch::stop - not started before");
        return;
    }
    const std::uint64_t now = getMicroseconds();
    timeStop.store(now);
    // Each stop adds its span, so three 10 ms laps total 30 ms while elapsed shows the last 10 ms.
    // A second stop without a new start adds again from the same start.
    timeTotal.fetch_add(span(started, now));
}

void XStopwatch::reset()
{
    timeFirst.store(0);
    timeStart.store(0);
    timeStop.store(0);
    timeTotal.store(0);
}

bool XStopwatch::isReset() const
{
    return timeFirst.load() == 0 && timeStart.load() == 0 && timeStop.load() == 0 && timeTotal.load() == 0;
}

std::uint64_t XStopwatch::elapsed_time_microSeconds() const
{
    // Unlike the other readings, this one returns 0 without a warning when the watch is not
    // stopped.
    if (!isStopped())
        return 0;
    return span(timeStart.load(), timeStop.load());
}

std::uint64_t XStopwatch::elapsed_time_milliSeconds() const
{
    if (!isStopped()) {
        logWarn("XStopwatch::elapsed_time_milliSeconds - not stopped");
        return 0;
    }
    return span(timeStart.load(), timeStop.load()) / 1000;
}

std::uint64_t XStopwatch::elapsed_time_microSeconds_total() const
{
    if (!isStopped()) {
        logWarn("XStopwatch::elapsed_time_microSeconds_total - not stopped");
        return 0;
    }
    return timeTotal.load();
}

std::uint64_t XStopwatch::elapsed_time_milliSeconds_total() const
{
    // Also returns 0 silently when the watch is not stopped.
    return isStopped() ? timeTotal.load() / 1000 : 0;
}

std::uint64_t XStopwatch::delta_now_microSeconds() const
{
    const std::uint64_t started = timeStart.load();
    if (started == 0) {
        logWarn("XStopwatch::delta_now_microSeconds - not started");
        return 0;
    }
    return span(started, getMicroseconds());
}

std::uint64_t XStopwatch::delta_now_milliSeconds() const
{
    const std::uint64_t started = timeStart.load();
    if (started == 0) {
        logWarn("XStopwatch::delta_now_milliSeconds - not started");
        return 0;
    }
    // Both sides are in whole milliseconds, so the result can differ by 1 from the microsecond
    // delta / 1000: a start at 1999 µs and now at 3001 µs give 3 - 1 = 2, not 1.
    return span(started / 1000, getMilliseconds());
}

QString XStopwatch::asStringDeltaSecond() const
{
    return formatMicrosecond_as_Sec(elapsed_time_microSeconds());
}

QString XStopwatch::toString(bool deltaOnly) const
{
    // States are checked in order: reset first, then started but not stopped (shown as time since
    // start), then the stopped figures.
    if (isReset())
        return QStringLiteral("XStopwatch-RESET");
    if (isStarted() && !isStopped())
        return xformat("XStopwatch-started, not stopped, delta now:$ ms",
                       format1000(std::int64_t(delta_now_milliSeconds())));
    if (deltaOnly)
        return xformat("delta:$ ms", format1000(std::int64_t(elapsed_time_milliSeconds())));
    return xformat("elapsed:$ ms, total elapsed:$ ms", format1000(std::int64_t(elapsed_time_milliSeconds())),
                   format1000(std::int64_t(elapsed_time_milliSeconds_total())));
}

QString XStopwatch::toStringMicroseconds(bool deltaOnly) const
{
    if (isReset())
        return QStringLiteral("XStopwatch-RESET");
    if (isStarted() && !isStopped())
        return xformat("XStopwatch-started, not stopped, delta now:$ sec",
                       formatMicrosecond_as_Sec(delta_now_microSeconds()));
    if (deltaOnly)
        return xformat("delta:$ sec", formatMicrosecond_as_Sec(elapsed_time_microSeconds()));
    return xformat("elapsed:$ sec, total elapsed:$ sec", formatMicrosecond_as_Sec(elapsed_time_microSeconds()),
                   formatMicrosecond_as_Sec(elapsed_time_microSeconds_total()));
}

void XStopwatch::show(unsigned indentation) const
{
    logDebugIndented(indentation, "$", toString(false));
}

void XStopwatch::showMicroseconds(unsigned indentation, bool deltaOnly) const
{
    logDebugIndented(indentation, "$", toStringMicroseconds(deltaOnly));
}

} // namespace qel
