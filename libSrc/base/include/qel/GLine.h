#pragma once

// A pair of integer points. Not defined when any coordinate is at the
// sentinel -2147483648. No text form.

#include "qel/BaseExport.h"
#include "qel/GPoint.h"

#include <cstdint>

namespace qel {

class BASE_EXPORT GLine
{
public:
    static const GLine INVALID;

    GLine() = default;
    GLine(const GPoint &point1, const GPoint &point2) : point1(point1), point2(point2) {}
    GLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) : point1(x1, y1), point2(x2, y2) {}

    bool isDefined() const { return point1.isDefined() && point2.isDefined(); }
    bool isValid() const { return isDefined(); }
    bool isNotDefined() const { return !isDefined(); }
    void setNotDefined()
    {
        point1.setNotDefined();
        point2.setNotDefined();
    }
    void setInvalid() { setNotDefined(); }
    static GLine getNotdefined() { return GLine(GPoint::getNotdefined(), GPoint::getNotdefined()); }

    // Four numbers: x1, y1, x2, y2 (see GPoint::fromString).
    static GLine fromString(const char *pStr);

    GPoint point1;
    GPoint point2;
};

} // namespace qel
