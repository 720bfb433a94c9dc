/*
 * Compares, formats and parses integer points; parsing reads exactly two numbers and otherwise
 * returns getNotdefined.
 */
#include "qel/GPoint.h"

#include "GParse_p.h"
#include "qel/NumberTexts.h"
#include "qel/xformat.h"

#include <cstdlib>

namespace qel {

// Each axis must be within the tolerance on its own, a square neighbourhood; e.g. (0,0) and (3,-3)
// are near with tolerance 3.
bool GPoint::isInTheNearOf(const GPoint &other, int tolerance) const
{
    // The 32-bit differences are widened before abs, so -2^31 stays positive.
    return std::llabs(detail::sub32(x, other.x)) <= tolerance && std::llabs(detail::sub32(y, other.y)) <= tolerance;
}

QString GPoint::toString() const
{
    return xformat("($, $)", format1000(x), format1000(y));
}

GPoint GPoint::fromString(const char *pStr)
{
    std::int64_t n[2];
    if (!detail::readGeometryNumbers(pStr, n))
        return getNotdefined();
    return GPoint(n[0], n[1]);
}

} // namespace qel
