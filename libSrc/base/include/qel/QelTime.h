#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <type_traits>

class QDataStream;

namespace qel {

// Wall-clock values are counts since 1970-01-01 00:00 UTC from the system
// time; sleeps are measured on a steady clock.
BASE_EXPORT std::uint64_t getMicroseconds();
BASE_EXPORT std::uint64_t getMilliseconds();
BASE_EXPORT int getMillisecondsWithinSecond();
// The current local time as "HH:MM:SS,uuuuuu".
BASE_EXPORT QString getTimeString();
// True if start is not 0 and now - start exceeds duration (one unit for all three).
BASE_EXPORT bool isTimeout(std::uint64_t start, std::uint64_t duration, std::uint64_t now);
// Sleeps at least `milliseconds`; 0 returns at once.
BASE_EXPORT void xSleep(std::uint64_t milliseconds);

// A timestamp in ticks of 100 ns since 1970-01-01 UTC, with local-time text
// forms and a data-stream form in microseconds.
class BASE_EXPORT QelTime
{
public:
    enum FORMAT_SECOND { FORMAT_SECOND_WHOLE = 0, FORMAT_SECOND_MILLI = 1, FORMAT_SECOND_MICRO = 2 };

    // Flags of getTimeString(flags).
    static constexpr std::uint32_t TIME_MICROSECONDS = 0x100;
    static constexpr std::uint32_t TIME_MILLISECONDS = 0x80;

    explicit QelTime(bool now = true);
    // From microseconds since 1970 (any integer type but bool).
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    explicit QelTime(T microseconds)
        : ticks(static_cast<std::int64_t>(static_cast<std::uint64_t>(microseconds) * 10))
    {
    }
    QelTime(const QelTime &other) = default;
    QelTime &operator=(const QelTime &other) = default;
    virtual ~QelTime();

    void fromNow();
    void fromMircoSeconds(std::uint64_t microseconds);

    std::uint64_t getMicroseconds() const { return static_cast<std::uint64_t>(ticks / 10); }
    std::uint64_t getMilliseconds() const { return static_cast<std::uint64_t>(ticks / 10000); }
    int getRelativeMilliseconds() const { return static_cast<int>((ticks % 10000000) / 10000); }
    std::int64_t getTicks() const { return ticks; }

    // Fields of the local time.
    int tm_sec() const;
    int tm_min() const;
    int tm_hour() const;
    int tm_day() const;
    int tm_month() const; // 0 to 11
    int tm_year() const;  // full year
    int tm_yearDay() const;

    // strftime of the local time with `format`, then "," and the fraction
    // (three digits for FORMAT_SECOND 1, six for 2).
    QString getTheTimeString(const char *format, int formatSecond) const;
    // The same; a null format is a fatal internal error.
    QString getFullTimeStamp(const char *format, int formatSecond) const;
    // "%H:%M:%S", then ",uuuuuu" with flag 0x100, else ",mmm" with 0x80.
    QString getTimeString(std::uint32_t flags) const;

    bool operator==(const QelTime &other) const { return ticks == other.ticks; }
    bool operator!=(const QelTime &other) const { return ticks != other.ticks; }

protected:
    std::uint64_t getNanoseconds() const { return static_cast<std::uint64_t>(ticks) * 100; }

private:
    friend BASE_EXPORT QDataStream &operator>>(QDataStream &in, QelTime &time);

    // Held in the object itself: a timestamp is made for every log line.
    std::int64_t ticks = 0;
};

// Writes the microseconds as a signed 64-bit integer; reading sets ticks = value * 10.
BASE_EXPORT QDataStream &operator<<(QDataStream &out, const QelTime &time);
BASE_EXPORT QDataStream &operator>>(QDataStream &in, QelTime &time);

} // namespace qel
