#pragma once

#include "qel/BaseExport.h"
#include "qel/XCalendarUTC.h"
#include "qel/XSchedulerAction.h"
#include "qel/XThread.h"

#include <QString>

namespace qel {

// A thread that calls its action whenever a new period (second, minute, hour,
// day, month or year, in UTC) begins, at most about 200 ms after it began.
// Set `period` and the action before `start`; the action must outlive the run.
class BASE_EXPORT XScheduler : public XThread
{
public:
    XScheduler();
    ~XScheduler() override;

    void setSchedAction(XSchedulerAction *action) { schedAction = action; }
    // "year", "month", "day", "hour", "minute", "second" (exact); else 0.
    static SCHEDULE fromString(const QString &text);

    SCHEDULE period = SCHEDULE_SECOND;

protected:
    void run() override;

private:
    static int fieldOf(SCHEDULE period, const XCalendarUTC &calendar);

    XSchedulerAction *schedAction = nullptr;
};

} // namespace qel
