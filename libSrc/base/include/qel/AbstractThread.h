#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

// The state word shared by lightweight threads and threads of their own.
// Stopping is cooperative: a stop request clears RUNNING and the running code
// looks at it.
class BASE_EXPORT AbstractThread
{
public:
    enum STATE : std::uint32_t { INITIALIZED = 0x1, RUNNING = 0x2, FINISHED = 0x4, JOINED = 0x8 };

    AbstractThread() = default;
    virtual ~AbstractThread();

    AtomicBits &bits() { return state; }
    const AtomicBits &bits() const { return state; }

    bool isInitialized() const { return state.isFlag(INITIALIZED); }
    bool isRunning() const { return state.isFlag(RUNNING); }
    bool isFinished() const { return state.isFlag(FINISHED); }
    bool isJoined() const { return state.isFlag(JOINED); }
    void setInitialized(bool on) { state.setFlag(INITIALIZED, on); }
    void setRunning(bool on) { state.setFlag(RUNNING, on); }
    void setFinished(bool on) { state.setFlag(FINISHED, on); }

    // Sleeps in 10 ms steps until the time has passed or RUNNING is cleared.
    void break_sleep(std::uint32_t milliseconds) const;

    // "{INITIALIZED | RUNNING}": the names of the set bits.
    virtual QString toString() const;

protected:
    void setJoined(bool on) { state.setFlag(JOINED, on); }

    AtomicBits state;
};

} // namespace qel
