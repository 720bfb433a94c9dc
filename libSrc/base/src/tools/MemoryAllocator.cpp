#include "qel/MemoryAllocator.h"

#include "qel/Logger.h"

#include <cstdint>
#include <cstdlib>

namespace qel {

std::atomic<uint64_t> MemoryAllocator::s_allocated{0};

void *MemoryAllocator::getMemory(uint64_t bytes)
{
    // No object may be larger than PTRDIFF_MAX; asking the heap would only fail.
    void *p = bytes <= uint64_t(PTRDIFF_MAX) ? std::malloc(size_t(bytes)) : nullptr;
    if (!p) {
        logError("MemoryAllocator::getMemory, sz:$ Problems", bytes);
        return nullptr;
    }
    s_allocated.fetch_add(bytes);
    return p;
}

bool MemoryAllocator::freeMemory(void *p, uint64_t bytes)
{
    if (!p) {
        logError("MemoryAllocator::freeMemory Problems");
        return false;
    }
    std::free(p);
    s_allocated.fetch_sub(bytes);
    return true;
}

void signal_handler_memory_alarm() {}

} // namespace qel
