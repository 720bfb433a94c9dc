#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

// The process-wide statistics window.
class VISTRA_EXPORT XStatsWindow
{
public:
    // Opens the window on first use, afterwards shows or hides it.
    static void toggle_show_stats();
};

} // namespace qel
