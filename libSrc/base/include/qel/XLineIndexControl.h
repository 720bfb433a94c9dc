#pragma once

#include "qel/BaseExport.h"

#include <atomic>
#include <cstdint>

namespace qel {

// Cancel flag and progress of one line index build, shared with the thread
// that builds it. Another thread may set cancel and read bytesIndexed at any
// time; the build looks at the flag and publishes its position at least
// every INTERVAL bytes. The caller keeps the record alive until the build has
// returned.
class BASE_EXPORT XLineIndexControl
{
public:
    static constexpr std::uint64_t INTERVAL = std::uint64_t(4) << 20;

    std::atomic<bool> cancel{false};
    // Bytes of the data cut into records so far; only grows during a build
    // and ends at the data's size when the build completes.
    std::atomic<std::uint64_t> bytesIndexed{0};
    // A flag kept elsewhere that cancels as well (a whole search's stop);
    // null for none. It must outlive the build.
    const std::atomic<bool> *stop = nullptr;

    bool isCancelled() const
    {
        return cancel.load(std::memory_order_relaxed) || (stop && stop->load(std::memory_order_relaxed));
    }
};

} // namespace qel
