#pragma once

#include "qel/BaseExport.h"
#include "qel/XCalendarUTC.h"

namespace qel {

// What the scheduler calls when a new period begins (on the scheduler's thread).
class BASE_EXPORT XSchedulerAction
{
public:
    virtual void schedule(SCHEDULE kind, const XCalendarUTC &calendar) = 0;

protected:
    ~XSchedulerAction() = default;
};

} // namespace qel
