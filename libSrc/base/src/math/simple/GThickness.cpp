/*
 * Writes a thickness as labelled top, left, bottom and right values, and reads four numbers back
 * from text, returning the not-defined thickness when they cannot be read.
 */
#include "qel/GThickness.h"

#include "GParse_p.h"
#include "qel/xformat.h"

namespace qel {

GThickness GThickness::thickness0;

QString GThickness::toString() const
{
    return xformat("(top:$, left:$, bottom:$, right:$)", top, left, bottom, right);
}

GThickness GThickness::fromString(const char *pStr)
{
    std::int64_t n[4];
    if (!detail::readGeometryNumbers(pStr, n))
        return getNotdefined();
    return GThickness(n[0], n[1], n[2], n[3]);
}

} // namespace qel
