#pragma once

#include "qel/vistra/VistraExport.h"

namespace qel {

// The process-wide statistics window.
class VISTRA_EXPORT XStatsWindow
{
public:
    // Opens the window on first use, afterwards shows or hides it.
    static void toggle_show_stats();
    // Marks the window's configuration node ("XStatsWindow" below the tool node) not visible.
    static void setNodeVisibleFalse();
    static void hideWin();
};

} // namespace qel
