/*
 * Runs on its own thread and calls the schedule action each time a chosen UTC calendar field, such
 * as the hour, changes. run remembers the field's value at start and checks the clock every 200 ms
 * while running. On a new value it passes the kind and the current calendar to the action.
 */
#include "qel/XScheduler.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

namespace qel {

XScheduler::XScheduler() = default;

XScheduler::~XScheduler()
{
    // run() uses this object's members: end it before they go.
    stopJoin();
}

// Names must match exactly, case included; anything else, an empty string too, gives SCHEDULE_NONE
// with a debug note.
SCHEDULE XScheduler::fromString(const QString &text)
{
    static const struct
    {
        const char *name;
        SCHEDULE kind;
    } names[] = {{"year", SCHEDULE_YEAR}, {"month", SCHEDULE_MONTH}, {"day", SCHEDULE_DAY}, {"hour", SCHEDULE_HOUR},
        {"minute", SCHEDULE_MINUTE}, {"second", SCHEDULE_SECOND}};
    for (const auto &n : names)
        if (text == QLatin1String(n.name))
            return n.kind;
    logDebug("XScheduler::from_String_old, don't know '$'", text);
    return SCHEDULE_NONE;
}

int XScheduler::fieldOf(SCHEDULE kind, const XCalendarUTC &calendar)
{
    switch (kind) {
    case SCHEDULE_YEAR:
        return calendar.year();
    case SCHEDULE_MONTH:
        return calendar.month();
    case SCHEDULE_DAY:
        return calendar.day();
    case SCHEDULE_HOUR:
        return calendar.hour();
    case SCHEDULE_MINUTE:
        return calendar.minute();
    case SCHEDULE_SECOND:
        return calendar.sec();
    default:
        // SCHEDULE_NONE gives -1, which never changes, so a scheduler with no period never fires.
        return -1;
    }
}

void XScheduler::run()
{
    logDebug("XScheduler::run");
    // The period is read once; changing it has no effect on a run already going.
    const SCHEDULE kind = period;
    XCalendarUTC calendar;
    calendar.fromNow();
    if (kind == SCHEDULE_NONE)
        logDebug("XScheduler::run - wrong place here !");
    int remembered = fieldOf(kind, calendar);
    while (isRunning()) {
        break_sleep(200);
        // The check after the sleep keeps a stop that arrives during it from leading to one more
        // firing.
        if (!isRunning())
            break;
        calendar.fromNow();
        if (kind == SCHEDULE_NONE)
            logDebug("XScheduler::run - wrong place here,2 !");
        const int current = fieldOf(kind, calendar);
        if (current == remembered)
            continue;
        // Any difference is a new period: second 59 to 0 counts like any other.
        if (schedAction)
            schedAction->schedule(kind, calendar);
        else
            logDebug("XScheduler::run, schedAction == nullptr");
        // The new value is remembered even when no action is set, so each change is noted only
        // once.
        remembered = current;
    }
    logDebug("XScheduler::~run");
}

} // namespace qel
