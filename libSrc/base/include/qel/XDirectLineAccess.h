#pragma once

#include "qel/BaseExport.h"
#include "qel/XLineInfo.h"

#include <QString>

#include <cstdint>

namespace qel {

// Line-by-number access to a text cut into display lines. Positions are byte
// offsets (64-bit), texts are decoded from UTF-8.
class BASE_EXPORT XDirectLineAccess
{
public:
    virtual ~XDirectLineAccess() = default;

    virtual QString lineAt(std::uint64_t index) const = 0;
    virtual QString lineAt(const XLineInfo &li) const = 0;
    virtual QString paragraphAt(std::uint64_t index) const = 0;
    virtual QString lineAtRamPos(std::int64_t pos) const = 0;
    virtual XLineInfo lineInfoAtRamPos(std::int64_t pos) const = 0;
    virtual std::uint64_t countLines() const = 0;
    virtual std::uint64_t longestLine() const = 0;
    virtual std::uint64_t countAllBytes() const = 0;
    virtual QString toString(bool detailed) const = 0;
    virtual QString midString(std::uint64_t start, std::uint64_t end) const = 0;
};

} // namespace qel
