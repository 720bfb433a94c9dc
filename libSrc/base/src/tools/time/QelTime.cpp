/*
 * Reads the wall clock as 100-nanosecond ticks and builds on them: readings in micro- and
 * milliseconds, a sleep driven by a deadline, QelTime values holding one tick count, and text made
 * with strftime in local time plus an optional fraction of a second. QelTime streams out as
 * microseconds and is read back the same way.
 */
#include "qel/QelTime.h"

#include "qel/XError.h"

#include <QDataStream>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace qel {

namespace {

std::int64_t nowTicks()
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // Example: 2 s and 500 ns give 2 * 10000000 + 500 / 100 = 20000005 ticks.
    return static_cast<std::int64_t>(ts.tv_sec) * 10000000 + ts.tv_nsec / 100;
}

struct tm localFields(std::int64_t ticks)
{
    // Drops the fraction, so 20000005 ticks become 2 seconds.
    const time_t seconds = static_cast<time_t>(ticks / 10000000);
    struct tm fields = {};
    localtime_r(&seconds, &fields);
    return fields;
}

QString withFraction(std::int64_t ticks, const char *format, std::size_t limit, int formatSecond)
{
    const struct tm fields = localFields(ticks);
    char buffer[256];
    // strftime writes at most limit + 1 bytes including the terminator, so limit is the longest
    // text kept; when the text does not fit it returns 0 and the result is empty.
    std::size_t n = std::strftime(buffer, limit + 1, format, &fields);
    buffer[n] = '\0';
    QString text = QString::fromLocal8Bit(buffer, static_cast<int>(n));
    // With 1234567 ticks past the second, the micro form adds ",123456" (1234567 / 10) and the
    // milli form adds ",123" (1234567 / 10000); any other formatSecond adds nothing.
    const std::int64_t fraction = ticks % 10000000;
    char digits[16];
    if (formatSecond == QelTime::FORMAT_SECOND_MICRO) {
        std::snprintf(digits, sizeof digits, ",%06d", static_cast<int>(fraction / 10));
        text += QLatin1String(digits);
    } else if (formatSecond == QelTime::FORMAT_SECOND_MILLI) {
        std::snprintf(digits, sizeof digits, ",%03d", static_cast<int>(fraction / 10000));
        text += QLatin1String(digits);
    }
    return text;
}

} // namespace

std::uint64_t getMicroseconds()
{
    return static_cast<std::uint64_t>(nowTicks() / 10);
}

std::uint64_t getMilliseconds()
{
    return static_cast<std::uint64_t>(nowTicks() / 10000);
}

int getMillisecondsWithinSecond()
{
    // Milliseconds into the current second, from 0 to 999.
    return static_cast<int>((nowTicks() % 10000000) / 10000);
}

QString getTimeString()
{
    return QelTime().getTimeString(0x170);
}

bool isTimeout(std::uint64_t start, std::uint64_t duration, std::uint64_t now)
{
    // A start of 0 means never started and never times out. The limit is exclusive, so a now equal
    // to start + duration is not yet a timeout.
    return start != 0 && now - start > duration;
}

void xSleep(std::uint64_t milliseconds)
{
    if (milliseconds == 0)
        return;
    using Clock = std::chrono::steady_clock;
    // Keep the deadline representable: about 292 years of nanoseconds.
    constexpr std::uint64_t maxMs = 9000000000000ULL;
    if (milliseconds > maxMs)
        milliseconds = maxMs;
    // The steady clock keeps wall-clock changes from stretching or cutting the sleep, and the loop
    // sleeps again for any time still left after an early wake-up.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now())
        std::this_thread::sleep_for(deadline - now);
}

QelTime::QelTime(bool now)
    : ticks(now ? nowTicks() : 0)
{
}

QelTime::~QelTime() = default;

void QelTime::fromNow()
{
    ticks = nowTicks();
}

void QelTime::fromMircoSeconds(std::uint64_t microseconds)
{
    ticks = static_cast<std::int64_t>(microseconds * 10);
}

int QelTime::tm_sec() const { return localFields(ticks).tm_sec; }
int QelTime::tm_min() const { return localFields(ticks).tm_min; }
int QelTime::tm_hour() const { return localFields(ticks).tm_hour; }
int QelTime::tm_day() const { return localFields(ticks).tm_mday; }
int QelTime::tm_month() const { return localFields(ticks).tm_mon; }
int QelTime::tm_year() const { return localFields(ticks).tm_year + 1900; }
int QelTime::tm_yearDay() const { return localFields(ticks).tm_yday; }

QString QelTime::getTheTimeString(const char *format, int formatSecond) const
{
    // A null format goes on to getFullTimeStamp, which reports it and returns an empty string.
    if (!format)
        return getFullTimeStamp(format, formatSecond);
    return withFraction(ticks, format, 255, formatSecond);
}

QString QelTime::getFullTimeStamp(const char *format, int formatSecond) const
{
    if (!format) {
        nullPointerHandling(__FILE__, __LINE__, "pDateTimeFormat == NULL");
        return QString();
    }
    return withFraction(ticks, format, 255, formatSecond);
}

QString QelTime::getTimeString(std::uint32_t flags) const
{
    int formatSecond = FORMAT_SECOND_WHOLE;
    if (flags & TIME_MICROSECONDS)
        formatSecond = FORMAT_SECOND_MICRO;
    else if (flags & TIME_MILLISECONDS)
        formatSecond = FORMAT_SECOND_MILLI;
    // The 8-character clock text fits within the limit of 12, and the fraction is added after it.
    // When both flags are set, microseconds win.
    return withFraction(ticks, "%H:%M:%S", 12, formatSecond);
}

QDataStream &operator<<(QDataStream &out, const QelTime &time)
{
    // Written out in microseconds, which drops the last digit of the ticks; reading multiplies by
    // 10, so 1234567 ticks come back as 1234560.
    out << static_cast<qint64>(time.getTicks() / 10);
    return out;
}

QDataStream &operator>>(QDataStream &in, QelTime &time)
{
    qint64 microseconds = 0;
    in >> microseconds;
    // A failed read gives a time of 0.
    if (in.status() != QDataStream::Ok)
        microseconds = 0;
    // Stored values are outside input: wrap rather than overflow.
    time.ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(microseconds) * 10);
    return in;
}

} // namespace qel
