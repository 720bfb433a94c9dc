#pragma once

#include "qel/BaseExport.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace qel {

// Guards reads of mapped memory. Another process may truncate a mapped file;
// touching a page past the new end raises SIGBUS, which would end the
// process. A body run through SigbusGuard::run that takes such a fault is
// abandoned at once and run() returns false: the caller treats the file as
// unreadable. The guard is per thread and may nest.
//
// The body is left by a long jump: it must not own anything that needs a
// destructor to run (no heap objects, locks or Qt containers created inside
// it); plain loops over bytes are what it is for.
class BASE_EXPORT SigbusGuard
{
public:
    using Body = void (*)(void *context);

    // Runs body(context); false when a SIGBUS interrupted it.
    static bool run(Body body, void *context);

    template <typename F>
    static bool run(F &&f)
    {
        auto trampoline = [](void *context) { (*static_cast<std::remove_reference_t<F> *>(context))(); };
        return run(static_cast<Body>(trampoline), const_cast<void *>(static_cast<const void *>(std::addressof(f))));
    }

    // Number of faults this thread's guards have caught so far.
    static unsigned long faultsCaught();
};

} // namespace qel
