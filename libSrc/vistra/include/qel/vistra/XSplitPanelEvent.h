#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

class XPanelOldSplit;

// One drag step of a split panel's bar: the percentage and whether a limit stopped it.
class VISTRA_EXPORT XSplitPanelEvent
{
public:
    enum LIMITS { AREA_NEUTRAL = 0, MIN_REACHED = 1, MAX_REACHED = 2 };

    // The panel is not kept.
    XSplitPanelEvent(XPanelOldSplit *panel, float percent, LIMITS limits);

    float percent() const { return m_percent; }
    LIMITS limits() const { return m_limits; }
    static QString limitsToString(LIMITS limits);
    // "[60 %, type:AREA_ NEUTRAL]"
    QString toString() const;

private:
    float m_percent;
    LIMITS m_limits;
};

} // namespace qel
