#pragma once

// Raw memory from the C heap with a running total of the bytes handed out.

#include "qel/BaseExport.h"

#include <atomic>
#include <cstdint>

namespace qel {

class BASE_EXPORT MemoryAllocator
{
public:
    MemoryAllocator() = delete;

    // A block of `bytes` bytes, or null (logged) when the heap cannot supply it.
    static void *getMemory(uint64_t bytes);
    // Returns a block from getMemory; `bytes` is its size. False (logged) for null.
    static bool freeMemory(void *p, uint64_t bytes);
    // Bytes of all successful allocations minus those released.
    static uint64_t allocatedMemory() { return s_allocated.load(); }

private:
    static std::atomic<uint64_t> s_allocated;
};

// Does nothing; programs call it first thing in main.
BASE_EXPORT void signal_handler_memory_alarm();

} // namespace qel
