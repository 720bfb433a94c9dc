#pragma once

#include "qel/XTimeSlot_Impl.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

// Demonstration timing slots for the statistics window: four background
// tasks on the global thread pool and one short task on the calling thread.
class VISTRA_EXPORT DummyTasks
{
public:
    struct ITENSITY
    {
        enum ITENSITY_TYPE : int { LOW = 0, MEDIUM = 1, HIGH = 2 };
    };

    static void backGround_Tasks();
    static void foreground_LittleCalc();
    static void backGround_Task_intensive(
        XTimeSlot_Impl::SLOT::SLOT_TYPE type, ITENSITY::ITENSITY_TYPE intensity, int count);
};

} // namespace qel
