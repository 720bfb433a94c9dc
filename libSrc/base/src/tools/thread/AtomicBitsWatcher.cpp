/*
 * Adds a mutex and a condition variable around an AtomicBits word so threads can block until it
 * changes. Every accessor takes the mutex. Setters wake the waiters, and stop wakes them with the
 * stop flag set so that wait_until_bit_is_set can give up. reset clears both the word and the stop
 * flag without waking anyone.
 */
#include "qel/AtomicBitsWatcher.h"

#include "qel/Logger.h"

namespace qel {

AtomicBitsWatcher::AtomicBitsWatcher(std::uint32_t initial)
    : bits(initial)
{
}

AtomicBitsWatcher::~AtomicBitsWatcher() = default;

std::uint32_t AtomicBitsWatcher::get_flags() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return bits.flags();
}

bool AtomicBitsWatcher::is_flag(std::uint32_t b) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return bits.isFlag(b);
}

// Wakes waiters even when the bits were already as requested.
void AtomicBitsWatcher::set_flag(std::uint32_t b, bool on)
{
    std::unique_lock<std::mutex> lock(mutex);
    bits.setFlag(b, on);
    condition.notify_all();
}

void AtomicBitsWatcher::set_flags(std::uint32_t value)
{
    std::unique_lock<std::mutex> lock(mutex);
    const std::uint32_t before = bits.flags();
    // Emission is off for this write, and waiters are woken only if the word really changed.
    bits.set_flags(value, false);
    if (bits.flags() != before)
        condition.notify_all();
}

void AtomicBitsWatcher::set_bit_number(std::uint32_t bitNumber, bool on)
{
    std::unique_lock<std::mutex> lock(mutex);
    const std::uint32_t before = bits.flags();
    bits.setBitNumber(bitNumber, on, false);
    if (bits.flags() != before)
        condition.notify_all();
}

void AtomicBitsWatcher::stop()
{
    std::unique_lock<std::mutex> lock(mutex);
    stopFlag.store(true);
    condition.notify_all();
}

void AtomicBitsWatcher::reset()
{
    std::unique_lock<std::mutex> lock(mutex);
    stopFlag.store(false);
    bits.set_flags(0, false);
}

// Ignores the stop flag: it returns only after the word differs from its value on entry, so stop
// alone does not release it.
void AtomicBitsWatcher::wait_stateChange()
{
    std::unique_lock<std::mutex> lock(mutex);
    const std::uint32_t seen = bits.flags();
    while (bits.flags() == seen)
        condition.wait(lock);
}

void AtomicBitsWatcher::wait_until_bit_is_set(std::uint32_t b)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Returns once the bit is set or stop has been called; the loop also absorbs spurious
    // wake-ups.
    while (!bits.isFlag(b) && !stopFlag.load())
        condition.wait(lock);
    if (!bits.isFlag(b) && stopFlag.load())
        logDebug("AtomicBitsWatcher::wait_until_bit_is_set - atomicFlagStop == true !");
}

QString AtomicBitsWatcher::toString() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return bits.toString();
}

} // namespace qel
