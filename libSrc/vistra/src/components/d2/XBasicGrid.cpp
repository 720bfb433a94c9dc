/*
 * Draws a square grid of thin black lines spaced m_spacing apart within plus or minus m_extent,
 * plus thick axes. The grid lines are left out when there would be too many.
 */
#include "qel/vistra/XBasicGrid.h"

#include "qel/Logger.h"
#include "qel/vistra/XPainter.h"

#include <cmath>

namespace qel {

void XBasicGrid::draw(XPainter &painter)
{
    if (!is_enabled())
        return;
    const double e = m_extent;
    // A non-positive, NaN or infinite extent draws nothing.
    if (!(e > 0.0) || !std::isfinite(e))
        return;
    const QColor black(Qt::black);
    // Line values by index: adding a tiny spacing to a large value may not move it.
    int n = 0;
    if (m_spacing > 0.0) {
        // Counts lines with i*spacing < e: spacing 1 and extent 3.5 give n = 4, with lines at 0 to
        // 3 on each side. The count stops at MAX_LINES + 1 when too many would fit.
        while (n <= MAX_LINES && n * m_spacing < e)
            ++n;
    }
    // Too many lines, or a spacing that is not positive, leaves just the axes.
    if (n <= MAX_LINES && m_spacing > 0.0) {
        for (int i = 0; i < n; ++i) {
            const double s = i * m_spacing;
            painter.drawXLine(s, -e, s, e, 1.0, black, Qt::SolidLine);
            painter.drawXLine(-s, -e, -s, e, 1.0, black, Qt::SolidLine);
        }
        for (int i = 0; i < n; ++i) {
            const double s = i * m_spacing;
            painter.drawXLine(-e, s, e, s, 1.0, black, Qt::SolidLine);
            painter.drawXLine(-e, -s, e, -s, 1.0, black, Qt::SolidLine);
        }
    } else {
        logDebug("XBasicGrid::draw, spacing $ too fine for extent $, axes only", m_spacing, e);
    }
    painter.drawXLine(-e, 0.0, e, 0.0, 3.0, black, Qt::SolidLine);
    painter.drawXLine(0.0, -e, 0.0, e, 3.0, black, Qt::SolidLine);
}

} // namespace qel
