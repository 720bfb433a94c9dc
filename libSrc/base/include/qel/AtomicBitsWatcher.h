#pragma once

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qel {

// A flag word that threads can wait on. Changes and waits are guarded by the
// watcher's own mutex; its bits never notify, so no listener runs under it.
class BASE_EXPORT AtomicBitsWatcher
{
public:
    explicit AtomicBitsWatcher(std::uint32_t initial = 0);
    virtual ~AtomicBitsWatcher();

    AtomicBitsWatcher(const AtomicBitsWatcher &) = delete;
    AtomicBitsWatcher &operator=(const AtomicBitsWatcher &) = delete;

    std::uint32_t get_flags() const;
    bool is_flag(std::uint32_t bits) const;
    bool is_running() const { return !stopFlag.load(); }
    // Wakes all waiters, always.
    void set_flag(std::uint32_t bits, bool on);
    // Wake all waiters only if the value changed.
    void set_flags(std::uint32_t value);
    void set_bit_number(std::uint32_t bitNumber, bool on);
    void stop();
    // Stop flag off, value 0; wakes nobody.
    void reset();
    // Blocks until the value differs from the value at the call; stop does not end it.
    void wait_stateChange();
    // Blocks until any of the bits is set or the watcher is stopped.
    void wait_until_bit_is_set(std::uint32_t bits);
    std::mutex &get_mutex() { return mutex; }
    QString toString() const;

private:
    AtomicBits bits;
    std::atomic<bool> stopFlag{false};
    // Standard primitives, so that race checkers see the hand-over.
    mutable std::mutex mutex;
    std::condition_variable condition;
};

} // namespace qel
