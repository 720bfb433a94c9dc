#pragma once

// A resolution, width x height, with the text form "1920x1080".

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT Res
{
public:
    Res() = default;
    Res(uint32_t w, uint32_t h) : width(w), height(h) {}
    // Parses "<w>x<h>" (x or X); a malformed text leaves 0 in the fields it
    // cannot read, with a WARN line.
    explicit Res(const QString &text);

    bool isValid() const { return width != 0 && height != 0; }
    bool equals(const Res &other) const { return width == other.width && height == other.height; }
    bool operator==(const Res &other) const { return equals(other); }
    bool operator!=(const Res &other) const { return !equals(other); }
    QString toString() const;

    uint32_t width = 0;
    uint32_t height = 0;
};

} // namespace qel
