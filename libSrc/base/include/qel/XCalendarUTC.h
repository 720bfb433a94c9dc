#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <ctime>

namespace qel {

// The period kinds of the scheduler and of period-named log files.
enum SCHEDULE : int {
    SCHEDULE_NONE = 0,
    SCHEDULE_YEAR = 1,
    SCHEDULE_MONTH = 2,
    SCHEDULE_DAY = 3,
    SCHEDULE_HOUR = 4,
    SCHEDULE_MINUTE = 5,
    SCHEDULE_SECOND = 6
};

// A broken-down UTC time; names log files by period ("2024_03_05___07").
class BASE_EXPORT XCalendarUTC
{
public:
    XCalendarUTC();
    XCalendarUTC(const XCalendarUTC &other) = default;
    XCalendarUTC &operator=(const XCalendarUTC &other) = default;
    virtual ~XCalendarUTC();

    // All fields from the current UTC time.
    void fromNow();
    // All fields from seconds since 1970 (UTC).
    void fromSeconds(time_t seconds);

    int sec() const { return fields.tm_sec; }
    int minute() const { return fields.tm_min; }
    int hour() const { return fields.tm_hour; }
    int day() const { return fields.tm_mday; }
    int month() const { return fields.tm_mon + 1; }    // 1 to 12
    int year() const { return fields.tm_year + 1900; } // full year

    void setSeconds(int v) { fields.tm_sec = v; }
    void setMinute(int v) { fields.tm_min = v; }
    void setHour(int v) { fields.tm_hour = v; }
    void setDay(int v) { fields.tm_mday = v; }
    void setMonth(int v) { fields.tm_mon = v - 1; }
    void setYear(int v) { fields.tm_year = v - 1900; }

    // "year/month/day, hour:minute,second" without leading zeros.
    QString toString() const;
    // The period stamp of the kind (SCHEDULE); empty for kinds outside 1 to 6.
    QString asString(int kind) const;

private:
    struct tm fields;
};

} // namespace qel
