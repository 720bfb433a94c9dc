/*
 * Holds the width and height that GRect takes in its constructor and hands back from getSize, with
 * each field tested on its own against GMath::MIN_GLONG.
 */
#pragma once

// An integer size: signed 64-bit width and height, with the not-defined
// sentinel -2147483648 (both fields) like GPoint.

#include "qel/BaseExport.h"
#include "qel/GMath.h"

#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT GDimension
{
public:
    static const GDimension INVALID;

    // The default size (0, 0) counts as defined; getNotdefined gives the sentinel state.
    GDimension() = default;
    GDimension(std::int64_t width, std::int64_t height) : width(width), height(height) {}
    GDimension(const GDimension &) = default;
    GDimension &operator=(const GDimension &) = default;
    virtual ~GDimension() = default;

    void setValues(std::int64_t w, std::int64_t h)
    {
        width = w;
        height = h;
    }
    // Exact field comparison, so two not-defined sizes are equal.
    bool equals(GDimension other) const { return width == other.width && height == other.height; }

    // Both fields must be off the sentinel, while isNotDefined needs both on it: GDimension(5,
    // MIN_GLONG) is neither.
    bool isDefined() const { return width != GMath::MIN_GLONG && height != GMath::MIN_GLONG; }
    bool isValid() const { return isDefined(); }
    bool isNotDefined() const { return width == GMath::MIN_GLONG && height == GMath::MIN_GLONG; }
    void setNotDefined() { width = height = GMath::MIN_GLONG; }
    void setInvalid() { setNotDefined(); }
    static GDimension getNotdefined() { return GDimension(GMath::MIN_GLONG, GMath::MIN_GLONG); }

    // "($, $)", grouped.
    QString toString() const;
    // Two numbers: width, height (see GPoint::fromString).
    static GDimension fromString(const char *pStr);

    std::int64_t width = 0;
    std::int64_t height = 0;
};

} // namespace qel
