#pragma once

#include "qel/BaseExport.h"

#include <algorithm>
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

    // How many bytes a search's walks go between two looks at the flags
    // (the index build keeps INTERVAL); smaller only to test the stretches.
    std::uint64_t interval = INTERVAL;
    // An outside total that the bytes of a search are added to as they are
    // searched (a whole search's progress); null for none. Only the thread
    // that searches calls the counting functions below.
    std::atomic<std::int64_t> *progress = nullptr;

    bool isCancelled() const
    {
        return cancel.load(std::memory_order_relaxed) || (stop && stop->load(std::memory_order_relaxed));
    }

    // A new file of `size` bytes: its passes count into progress from zero,
    // the first one position for position.
    void startFile(std::uint64_t size)
    {
        fileSize = std::int64_t(size);
        counted = 0;
        passFrom = 0;
        passTo = fileSize;
    }
    // The next pass over the file covers `part` of the bytes not yet counted:
    // a file read several times still counts its size once, and never less
    // than before.
    void startPass(double part)
    {
        passFrom = counted;
        passTo = counted + std::int64_t(double(fileSize - counted) * part);
    }
    // The current pass reached byte `pos` of the file.
    void reached(std::uint64_t pos)
    {
        if (!progress || fileSize <= 0)
            return;
        const double done = std::min(1.0, double(pos) / double(fileSize));
        const std::int64_t target = passFrom + std::int64_t(double(passTo - passFrom) * done);
        if (target > counted) {
            progress->fetch_add(target - counted, std::memory_order_relaxed);
            counted = target;
        }
    }
    // The file is searched: what is left of its size is counted.
    void finishFile()
    {
        if (progress && fileSize > counted)
            progress->fetch_add(fileSize - counted, std::memory_order_relaxed);
        counted = fileSize;
    }

private:
    std::int64_t fileSize = 0;
    std::int64_t counted = 0;
    std::int64_t passFrom = 0;
    std::int64_t passTo = 0;
};

} // namespace qel
