#pragma once

#include "qel/BaseExport.h"
#include "qel/MD5.h"

#include <QString>

#include <cstdint>

namespace qel {

class XTree;
class XTypeSupporter;

// What measuring a binary form found: its byte count, its MD5 (all zero when
// none was computed) and the microseconds the measurement took. A plain value.
class BASE_EXPORT XRamInfo
{
public:
    XRamInfo() = default;
    XRamInfo(const MD5 &digest, std::uint64_t size, std::uint64_t microseconds)
        : m_digest(digest), m_size(size), m_microseconds(microseconds)
    {
    }

    bool isValid() const { return m_size != 0; }
    explicit operator bool() const { return isValid(); }
    // Sizes must match; digests are compared only when both were computed,
    // and a record with a digest never equals one without. Times are ignored.
    bool operator==(const XRamInfo &other) const;
    bool operator!=(const XRamInfo &other) const { return !(*this == other); }

    QString toString(bool withTime) const;

    const MD5 &getDigest() const { return m_digest; }
    std::uint64_t getSize() const { return m_size; }
    std::uint64_t getMicroseconds() const { return m_microseconds; }

    // The record (size and digest) of count bytes at p.
    static XRamInfo ramInfoFromRawMemory(const void *p, std::uint64_t count);
    // The record of a tree's top-level form, written into a counting device.
    static XRamInfo ramInfoFromTree(const XTree &tree, const XTypeSupporter &supporter, bool withDigest);

private:
    MD5 m_digest;
    std::uint64_t m_size = 0;
    std::uint64_t m_microseconds = 0;
};

} // namespace qel
