#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace qel {

// One value of an unsigned type; change listeners of a flag word get the old
// and the new value in it.
template <typename T>
class BitFlags
{
public:
    BitFlags() = default;
    explicit BitFlags(T v) : bits(v) {}
    T value() const { return bits; }
    operator T() const { return bits; }
    bool isFlag(T b) const { return (bits & b) != 0; }

private:
    T bits = 0;
};

// A 32-bit flag word changed with atomic operations. Changes are reported
// synchronously to `listenerChanged` (old, new), on the GUI thread to
// `listenerGui` (the word as it is then) and to one info callback (old, new).
// The plain operations report only while emit-changes is on; the operations
// with a notify argument report when it says so.
//
// GUI deliveries that are still queued when the word is destroyed are dropped.
class BASE_EXPORT AtomicBits
{
public:
    using InfoCallBack = std::function<void(std::uint32_t, std::uint32_t)>;
    using ChangedFunction = std::function<void(const BitFlags<unsigned int> &, const BitFlags<unsigned int> &)>;
    using GuiFunction = std::function<void(AtomicBits &)>;

    AtomicBits(std::uint32_t initial = 0);
    ~AtomicBits();

    // A copy has the value only: no listeners, no callback, emit-changes off.
    AtomicBits(const AtomicBits &other);
    // Copies value and emit-changes; listeners and callback stay.
    AtomicBits &operator=(const AtomicBits &other);
    // Take value and emit-changes (the source is left 0 and off) and exchange
    // the listener entries with the source; the info callback is not moved.
    AtomicBits(AtomicBits &&other) noexcept;
    AtomicBits &operator=(AtomicBits &&other) noexcept;

    // --- reading ---
    std::uint32_t flags() const { return m_value.load(); }
    operator unsigned int() const { return m_value.load(); }
    std::uint32_t lowPart() const { return m_value.load() & 0xFFFFu; }
    std::uint32_t highPart() const { return m_value.load() >> 16; }
    // True if ANY of the bits is set.
    bool isFlag(std::uint32_t bits) const { return (m_value.load() & bits) != 0; }
    bool operator==(std::uint32_t bits) const { return isFlag(bits); }
    // True if NONE of the bits is set.
    bool operator!=(std::uint32_t bits) const { return !isFlag(bits); }
    bool isZeroFlags() const { return m_value.load() == 0; }
    bool isEmitChanges() const { return m_emitChanges.load(); }
    InfoCallBack infoCallBack() const { return m_infoCallBack; }
    QString toString() const;

    // --- changing ---
    bool setFlag(std::uint32_t bits, bool on);
    AtomicBits &operator+=(std::uint32_t bits);
    AtomicBits &operator-=(std::uint32_t bits);
    // Clears `off` and sets `on` in one atomic step, so no reader sees the
    // word between the two; reports like setFlag, with the exact old and new
    // word. Returns the new word.
    std::uint32_t changeFlags(std::uint32_t off, std::uint32_t on);
    void delFlag(std::uint32_t bits);
    // Sets all bits when none was set, clears all when any was set.
    bool toggleFlag(std::uint32_t bits);
    bool set_flag(std::uint32_t bits, bool on, bool notify, bool onlyIfChanged);
    bool toggle_flag(std::uint32_t bits, bool notify);
    void set_flags(std::uint32_t value, bool notify);
    AtomicBits &set_flags_quiet(std::uint32_t value);
    AtomicBits &operator=(std::uint32_t value);
    void resetFlags();
    void reset_flags(bool notify);
    // Bit (bitNumber mod 32); returns the new value.
    std::uint32_t setBitNumber(std::uint32_t bitNumber, bool on, bool fire);
    // Stores the 16-bit value as the whole word.
    void setLowPart(std::uint16_t value);
    // Adds value << 16 to the word (does not clear the high half first).
    void setHighPart(std::uint16_t value);
    void setEmitChanges(bool on) { m_emitChanges.store(on); }
    void setInfoCallBack(InfoCallBack callBack) { m_infoCallBack = std::move(callBack); }

    XEventListener<ChangedFunction> listenerChanged;
    XEventListener<GuiFunction> listenerGui;

private:
    void fireChanged(std::uint32_t oldValue, std::uint32_t newValue);
    void postGui();
    void callInfo(std::uint32_t oldValue, std::uint32_t newValue);

    InfoCallBack m_infoCallBack;
    std::atomic<std::uint32_t> m_value;
    std::atomic<bool> m_emitChanges{false};
    XLivenessToken m_alive;
};

// Sleeps in steps of `step` ms until `milliseconds` have passed or `stop` is true.
BASE_EXPORT void xSleep_breakable(std::uint64_t milliseconds, std::uint64_t step, const XAtomic<bool> &stop);
BASE_EXPORT void xSleep_breakable(std::uint64_t milliseconds, const XAtomic<bool> &stop);

// Bit 0 first, "_" between nibbles, three blanks between bytes; with the value:
// "( bits ) = value".
BASE_EXPORT QString bitsToString(unsigned char value, bool withValue);
BASE_EXPORT QString bitsToString(unsigned short value, bool withValue);
BASE_EXPORT QString bitsToString(unsigned int value, bool withValue);

} // namespace qel
