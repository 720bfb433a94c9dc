/*
 * Keeps thread-style states as bits in one AtomicBits: each is_ getter tests one STATE bit through
 * isFlag, and each set_ setter turns that bit on or off through setFlag. toString gives the
 * state's text form.
 */
#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

// A second, independent set of state bits, offered beside AbstractThread.
struct BASE_EXPORT BaseThreadState
{
    // Each state is its own bit, so several can hold at once, e.g. RUNNING | CANCELLED gives 0xC.
    enum STATE : std::uint32_t { INITIALIZED = 0x2, RUNNING = 0x4, CANCELLED = 0x8, ERROR = 0x10, FINISHED = 0x20 };

    bool is_initialized() const { return bits.isFlag(INITIALIZED); }
    bool is_running() const { return bits.isFlag(RUNNING); }
    bool is_cancelled() const { return bits.isFlag(CANCELLED); }
    bool is_error() const { return bits.isFlag(ERROR); }
    bool is_finished() const { return bits.isFlag(FINISHED); }
    void set_initialized(bool on) { bits.setFlag(INITIALIZED, on); }
    void set_running(bool on) { bits.setFlag(RUNNING, on); }
    void set_cancelled(bool on) { bits.setFlag(CANCELLED, on); }
    void set_error(bool on) { bits.setFlag(ERROR, on); }
    void set_finished(bool on) { bits.setFlag(FINISHED, on); }
    void reset_flags() { bits.set_flags(0, false); }

    // Names the set bits through the static form, which takes any AtomicBits.
    QString toString() const { return bit_flags_as_string(bits); }
    // "INITIALIZED | RUNNING": the names of the set bits.
    static QString bit_flags_as_string(const AtomicBits &flags);

    AtomicBits bits;
};

} // namespace qel
