#pragma once

#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>

namespace qel {

// The framework's panel. Only its layout-debug switches exist so far.
class VISTRA_EXPORT XPanel
{
public:
    // Panels draw a frame around their layout while this is on.
    static XAtomic<bool> atomicFlagDrawDebugRect;
    static QColor colFrameDebug;
};

} // namespace qel
