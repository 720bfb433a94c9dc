/*
 * Carries a split panel's percent and the limit it reached, and renders both as text for logs; the
 * panel pointer given to the constructor is not kept.
 */
#include "qel/vistra/XSplitPanelEvent.h"

namespace qel {

XSplitPanelEvent::XSplitPanelEvent(XPanelOldSplit *, float percent, LIMITS limits)
    : m_percent(percent), m_limits(limits)
{
}

QString XSplitPanelEvent::limitsToString(LIMITS limits)
{
    switch (limits) {
    case MIN_REACHED:
        return QStringLiteral("MIN_REACHED");
    case MAX_REACHED:
        return QStringLiteral("MAX_REACHED");
    case AREA_NEUTRAL:
        break;
    }
    // Reached by AREA_NEUTRAL and by any value outside the listed cases.
    return QStringLiteral("AREA_ NEUTRAL");
}

QString XSplitPanelEvent::toString() const
{
    return QStringLiteral("[") + QString::number(static_cast<double>(m_percent)) + QStringLiteral(" %, type:") +
        limitsToString(m_limits) + QStringLiteral("]");
}

} // namespace qel
