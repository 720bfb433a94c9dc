#pragma once

// An integer point in the plane: signed 64-bit x and y. Not defined: both at
// the sentinel -2147483648 (GMath::MIN_GLONG); a point with only one field at
// the sentinel is neither defined nor not defined.
// Kept on purpose: isInTheNearOf compares 32-bit differences of the low 32
// bits; the text form "(1.234, 5)" is grouped and does not parse back.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT GPoint
{
public:
    static const GPoint INVALID;

    GPoint() = default;
    GPoint(std::int64_t x, std::int64_t y) : x(x), y(y) {}
    GPoint(const GPoint &) = default;
    GPoint &operator=(const GPoint &) = default;
    virtual ~GPoint() = default;

    void set(const GPoint &other)
    {
        x = other.x;
        y = other.y;
    }
    void setXY(std::int64_t px, std::int64_t py)
    {
        x = px;
        y = py;
    }
    GPoint &operator+=(const GPoint &o)
    {
        x = detail::wrapAdd(x, o.x);
        y = detail::wrapAdd(y, o.y);
        return *this;
    }
    GPoint &operator-=(const GPoint &o)
    {
        x = detail::wrapSub(x, o.x);
        y = detail::wrapSub(y, o.y);
        return *this;
    }
    bool isInTheNearOf(const GPoint &other, int tolerance) const;

    bool isDefined() const { return x != GMath::MIN_GLONG && y != GMath::MIN_GLONG; }
    bool isValid() const { return isDefined(); }
    bool isNotDefined() const { return x == GMath::MIN_GLONG && y == GMath::MIN_GLONG; }
    void setNotDefined() { x = y = GMath::MIN_GLONG; }
    void setInvalid() { setNotDefined(); }
    static GPoint getNotdefined() { return GPoint(GMath::MIN_GLONG, GMath::MIN_GLONG); }

    // "($, $)", grouped.
    QString toString() const;
    // Two numbers separated by commas, blanks or tabs; another count gives the
    // not-defined point, a token that is no number 0. A null text is fatal.
    static GPoint fromString(const char *pStr);

    std::int64_t x = 0;
    std::int64_t y = 0;
};

} // namespace qel
