#pragma once

// Four integer edge widths (top, left, bottom, right). Not defined when any
// field is at the sentinel -2147483648.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT GThickness
{
public:
    // All fields 0; writable, shared by every thread without a lock.
    static GThickness thickness0;

    GThickness() = default;
    explicit GThickness(std::int64_t all) : top(all), left(all), bottom(all), right(all) {}
    GThickness(std::int64_t top, std::int64_t left, std::int64_t bottom, std::int64_t right)
        : top(top), left(left), bottom(bottom), right(right)
    {
    }
    GThickness(const GThickness &) = default;
    GThickness &operator=(const GThickness &) = default;
    virtual ~GThickness() = default;

    void set(const GThickness &other) { *this = other; }
    void set(std::int64_t all) { top = left = bottom = right = all; }
    void set(std::int64_t t, std::int64_t l, std::int64_t b, std::int64_t r)
    {
        top = t;
        left = l;
        bottom = b;
        right = r;
    }
    std::int64_t getWidth() const { return detail::wrapAdd(left, right); }
    std::int64_t getHeight() const { return detail::wrapAdd(top, bottom); }
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }

    bool isDefined() const
    {
        return top != GMath::MIN_GLONG && left != GMath::MIN_GLONG && bottom != GMath::MIN_GLONG && right != GMath::MIN_GLONG;
    }
    bool isNotDefined() const { return !isDefined(); }
    void setNotDefined() { set(GMath::MIN_GLONG); }
    static GThickness getNotdefined() { return GThickness(GMath::MIN_GLONG); }

    // "(top:$, left:$, bottom:$, right:$)", plain numbers.
    virtual QString toString() const;
    // Four numbers: top, left, bottom, right (see GPoint::fromString).
    static GThickness fromString(const char *pStr);

    std::int64_t top = 0;
    std::int64_t left = 0;
    std::int64_t bottom = 0;
    std::int64_t right = 0;
};

} // namespace qel
