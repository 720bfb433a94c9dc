#pragma once

#include "qel/XTimeSlot_Impl.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace qel {
namespace detail {

// The records of one generation of a collector. Records sit in fixed chunks
// that are made on demand and never move, so handles on other threads keep
// pointing at valid records while new ones are added. clear and setMaxSlots
// retire the whole block; handles keep it alive until the last one goes.
struct TimeSlotBlock
{
    static constexpr std::uint32_t CHUNK = 1024;

    explicit TimeSlotBlock(std::uint32_t maxSlots) : chunks((std::uint64_t(maxSlots) + CHUNK - 1) / CHUNK) {}

    // The record at index i, making its chunk when needed; null when memory
    // runs out. Called under the collector's mutex.
    XTimeSlot_Impl *make(std::uint32_t i)
    {
        std::unique_ptr<XTimeSlot_Impl[]> &chunk = chunks[i / CHUNK];
        if (!chunk)
            chunk.reset(new (std::nothrow) XTimeSlot_Impl[CHUNK]);
        return chunk ? &chunk[i % CHUNK] : nullptr;
    }
    // An existing record (i below the collector's count).
    const XTimeSlot_Impl &at(std::uint32_t i) const { return chunks[i / CHUNK][i % CHUNK]; }

    std::vector<std::unique_ptr<XTimeSlot_Impl[]>> chunks;
    std::atomic<bool> retired{false};
};

} // namespace detail
} // namespace qel
