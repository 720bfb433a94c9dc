#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"

#include <cstdint>

namespace qel {

// A small state holder with a breakable sleep (bits of BaseThreadState).
class BASE_EXPORT BaseThread
{
public:
    BaseThread() = default;

    // Sleeps in 10 ms steps while RUNNING (0x4) is set, up to the time given.
    void sleep_breakable(std::uint32_t milliseconds) const;
    static bool wait_for_all(int milliseconds);

    AtomicBits bits;
};

} // namespace qel
