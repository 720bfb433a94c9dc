/*
 * Parses exactly four numbers into a GLine; any other count gives getNotdefined.
 */
#include "qel/GLine.h"

#include "GParse_p.h"

namespace qel {

GLine GLine::fromString(const char *pStr)
{
    std::int64_t n[4];
    if (!detail::readGeometryNumbers(pStr, n))
        return getNotdefined();
    return GLine(n[0], n[1], n[2], n[3]);
}

} // namespace qel
