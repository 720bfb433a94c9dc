#pragma once

#include "qel/BaseExport.h"

#include <atomic>

namespace qel {

// Common base of listener lists: the switch that turns delivery off and on.
class BASE_EXPORT AbstractXEventListener
{
public:
    AbstractXEventListener() = default;
    virtual ~AbstractXEventListener();

    // Takes no lock; adding and removing are not affected.
    void enable(bool on) { enabled.exchange(on ? 1 : 0); }
    bool isEnabled() const { return enabled.load() != 0; }

protected:
    // Logs that a list held an empty function; the list skips it.
    static void reportEmptyFunction(int id);

    std::atomic<int> enabled{0};
};

} // namespace qel
