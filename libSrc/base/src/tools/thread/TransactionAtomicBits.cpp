/*
 * A scoped guard that silences an AtomicBits word for its lifetime. On exit it restores emission
 * and reports the net change once through the info callback; listeners and GUI posts do not fire
 * for the batched change.
 */
#include "qel/TransactionAtomicBits.h"

namespace qel {

TransactionAtomicBits::TransactionAtomicBits(AtomicBits &bits)
    : target(bits)
    , savedEmitChanges(bits.isEmitChanges())
    , savedValue(bits.flags())
{
    target.setEmitChanges(false);
}

TransactionAtomicBits::~TransactionAtomicBits()
{
    target.setEmitChanges(savedEmitChanges);
    const std::uint32_t current = target.flags();
    if (savedEmitChanges && current != savedValue) {
        if (AtomicBits::InfoCallBack callBack = target.infoCallBack())
            callBack(savedValue, current);
    }
}

} // namespace qel
