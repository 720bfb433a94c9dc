#pragma once

#include "qel/AtomicBits.h"
#include "qel/Logger.h"
#include "qel/XAtomic.h"
#include "qel/XWorker.h"

#include <QString>

#include <cstdint>

namespace qel {

// A worker whose state is a word of bits of the enumeration T: the owner sets
// request bits, the `work` steps answer with status bits. The word is atomic,
// so owner and worker thread may change it at the same time.
template <typename T>
class XStateMachine : public XWorker
{
public:
    XStateMachine() = default;
    XStateMachine(const XStateMachine &other)
        : XWorker(other)
        , bits(other.bits)
        , flagDebug(other.flagDebug)
    {
    }
    XStateMachine &operator=(const XStateMachine &other)
    {
        bits = other.bits;
        flagDebug = other.flagDebug;
        return *this;
    }
    ~XStateMachine() override
    {
        if (XWorker::atomicDebugFlag)
            logDebug("XStateMachine<T>::~XStateMachine()");
    }

    virtual QString realTypeAsString() const { return QStringLiteral("XStateMachine"); }

    AtomicBits &bitsRef() { return bits; }
    std::uint32_t getBits() const { return bits.flags(); }

    // Adds TEST messages to opening and closing.
    XAtomic<bool> flagDebug{false};

protected:
    AtomicBits bits{0};
};

} // namespace qel
