#pragma once

// The counters of one search. Atomic so that a status line on another
// thread may read them while the owning thread counts.

#include "qel/BaseExport.h"

#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

class BASE_EXPORT XFindStats
{
public:
    XFindStats() = default;
    XFindStats(const XFindStats &other) { *this = other; }
    XFindStats(XFindStats &&other) noexcept { *this = other; }
    XFindStats &operator=(const XFindStats &other);
    XFindStats &operator=(XFindStats &&other) noexcept { return *this = static_cast<const XFindStats &>(other); }

    std::atomic<std::int64_t> files_total{0}; // files considered
    std::atomic<std::int64_t> lines{0};       // lines read
    std::atomic<std::int64_t> bytes{0};       // bytes considered
    std::atomic<std::int64_t> hits{0};        // hits found
    std::atomic<std::int64_t> files{0};       // files kept
    // Files that could not be read or searched to the end (truncated while
    // searched, not a regular file any more, a paragraph searched only in
    // part): neither matches nor clean misses.
    std::atomic<std::int64_t> unreadable{0};

    void reset();
    QString toString() const;
};

} // namespace qel
