/*
 * Holds broken-down UTC time fields, filled from a count of seconds or from the current time, and
 * turns them into text. The text is either a readable date and time or a name built from the
 * leading fields down to a chosen schedule unit.
 */
#include "qel/XCalendarUTC.h"

#include <cstdio>
#include <ctime>

namespace qel {

XCalendarUTC::XCalendarUTC()
    : fields()
{
}

XCalendarUTC::~XCalendarUTC() = default;

void XCalendarUTC::fromNow()
{
    fromSeconds(std::time(nullptr));
}

void XCalendarUTC::fromSeconds(time_t seconds)
{
    struct tm result = {};
    // If the conversion fails, the previous fields stay, so a new calendar keeps its all-zero
    // fields.
    if (gmtime_r(&seconds, &result))
        fields = result;
}

QString XCalendarUTC::toString() const
{
    return QStringLiteral("%1/%2/%3, %4:%5,%6")
        .arg(year())
        .arg(month())
        .arg(day())
        .arg(hour())
        .arg(minute())
        .arg(sec());
}

QString XCalendarUTC::asString(int kind) const
{
    char buffer[96];
    switch (kind) {
    case SCHEDULE_YEAR:
        std::snprintf(buffer, sizeof buffer, "%d", year());
        break;
    case SCHEDULE_MONTH:
        std::snprintf(buffer, sizeof buffer, "%d_%02d", year(), month());
        break;
    case SCHEDULE_DAY:
        std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d", year(), month(), day());
        break;
    case SCHEDULE_HOUR:
        // Example: year y, month 3, day 7 and hour 9 give y_03_07___09. Every field after the year
        // is padded to two digits, and three underscores separate the date from the time.
        std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d___%02d", year(), month(), day(), hour());
        break;
    case SCHEDULE_MINUTE:
        std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d___%02d_%02d", year(), month(), day(), hour(), minute());
        break;
    case SCHEDULE_SECOND:
        std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d___%02d_%02d_%02d", year(), month(), day(), hour(),
            minute(), sec());
        break;
    // SCHEDULE_NONE and unknown kinds give an empty string; SCHEDULE_NONE also prints a notice to
    // standard output.
    case SCHEDULE_NONE:
        std::fputs("XScheduler::run - wrong place here !\n", stdout);
        return QString();
    default:
        return QString();
    }
    return QString::fromLatin1(buffer);
}

} // namespace qel
