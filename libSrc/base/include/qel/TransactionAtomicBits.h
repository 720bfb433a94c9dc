#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"

#include <cstdint>

namespace qel {

// Gathers the changes of a flag word made during its scope into one report:
// emit-changes is off meanwhile, and at the end, if it was on and the value
// differs from the one at the start, the word's info callback is called once
// with (start value, end value). The listener lists are not fired.
class BASE_EXPORT TransactionAtomicBits
{
public:
    explicit TransactionAtomicBits(AtomicBits &bits);
    ~TransactionAtomicBits();

    TransactionAtomicBits(const TransactionAtomicBits &) = delete;
    TransactionAtomicBits &operator=(const TransactionAtomicBits &) = delete;

    // Lets the guard be declared in an if condition.
    explicit operator bool() const { return true; }

private:
    AtomicBits &target;
    bool savedEmitChanges;
    std::uint32_t savedValue;
};

} // namespace qel
