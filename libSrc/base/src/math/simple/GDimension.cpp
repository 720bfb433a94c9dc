/*
 * Formats a width and height through format1000 and parses them from exactly two numbers; any
 * other count gives getNotdefined.
 */
#include "qel/GDimension.h"

#include "GParse_p.h"
#include "qel/NumberTexts.h"
#include "qel/xformat.h"

namespace qel {

QString GDimension::toString() const
{
    return xformat("($, $)", format1000(width), format1000(height));
}

GDimension GDimension::fromString(const char *pStr)
{
    std::int64_t n[2];
    if (!detail::readGeometryNumbers(pStr, n))
        return getNotdefined();
    return GDimension(n[0], n[1]);
}

} // namespace qel
