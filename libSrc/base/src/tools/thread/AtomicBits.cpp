/*
 * Wraps a 32-bit atomic flag word that can tell others when it changes. Most setters change the
 * word and then, if emission is on or a notify argument asks for it, do three things: call
 * listenerChanged directly with the old and new values, post listenerGui to the GUI thread, and
 * call the info callback. Copying carries the value, and on assignment the emission switch, but no
 * listeners; moves also swap the listener entries with the source. Free helpers at the end sleep
 * in interruptible steps and format words as bit strings.
 */
#include "qel/AtomicBits.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"

namespace qel {

AtomicBits::AtomicBits(std::uint32_t initial)
    : m_value(initial)
{
}

AtomicBits::~AtomicBits()
{
    // Queued GUI deliveries refer to this word: drop them, and wait for one
    // that is running on the GUI thread right now.
    m_alive.kill();
}

// Only the value is taken; listeners and the info callback are not copied.
AtomicBits::AtomicBits(const AtomicBits &other)
    : m_value(other.m_value.load())
{
}

AtomicBits &AtomicBits::operator=(const AtomicBits &other)
{
    if (this != &other) {
        m_value.store(other.m_value.load());
        m_emitChanges.store(other.m_emitChanges.load());
    }
    return *this;
}

// The source ends with value 0, emission off, and this object's previous listener entries.
AtomicBits::AtomicBits(AtomicBits &&other) noexcept
    : m_value(other.m_value.exchange(0))
    , m_emitChanges(other.m_emitChanges.exchange(false))
{
    listenerChanged.exchangeEntries(other.listenerChanged);
    listenerGui.exchangeEntries(other.listenerGui);
}

AtomicBits &AtomicBits::operator=(AtomicBits &&other) noexcept
{
    if (this != &other) {
        m_value.store(other.m_value.exchange(0));
        m_emitChanges.store(other.m_emitChanges.exchange(false));
        listenerChanged.exchangeEntries(other.listenerChanged);
        listenerGui.exchangeEntries(other.listenerGui);
    }
    return *this;
}

QString AtomicBits::toString() const
{
    const std::uint32_t v = m_value.load();
    // Example: the word 0x00010002 prints low:2 and high:1 after its bit string.
    return bitsToString(static_cast<unsigned int>(v), true) + QLatin1String(", (low:") + QString::number(v & 0xFFFFu)
        + QLatin1String(",high:") + QString::number(v >> 16) + QLatin1Char(')');
}

void AtomicBits::fireChanged(std::uint32_t oldValue, std::uint32_t newValue)
{
    listenerChanged.fire(BitFlags<unsigned int>(oldValue), BitFlags<unsigned int>(newValue));
}

void AtomicBits::postGui()
{
    // The delivery fires with the word as it is when it runs, not with the
    // value of the change that posted it.
    qt::run_in_Gui_Thread(m_alive.guard([this]() { listenerGui.fire(*this); }), 0);
}

void AtomicBits::callInfo(std::uint32_t oldValue, std::uint32_t newValue)
{
    if (m_infoCallBack)
        m_infoCallBack(oldValue, newValue);
}

bool AtomicBits::setFlag(std::uint32_t bits, bool on)
{
    // The old value is read before the change so listeners get both values. The return value is
    // the requested state on, not whether any bit changed.
    const std::uint32_t oldValue = m_value.load();
    if (on)
        m_value.fetch_or(bits);
    else
        m_value.fetch_and(~bits);
    if (m_emitChanges.load()) {
        const std::uint32_t newValue = m_value.load();
        fireChanged(oldValue, newValue);
        postGui();
        callInfo(oldValue, newValue);
    }
    return on;
}

AtomicBits &AtomicBits::operator+=(std::uint32_t bits)
{
    setFlag(bits, true);
    return *this;
}

AtomicBits &AtomicBits::operator-=(std::uint32_t bits)
{
    setFlag(bits, false);
    return *this;
}

std::uint32_t AtomicBits::changeFlags(std::uint32_t off, std::uint32_t on)
{
    std::uint32_t oldValue = m_value.load();
    // compare_exchange_weak reloads oldValue on failure, so newValue is recomputed from the fresh
    // word. Example: old 0b1011 with off 0b0011 and on 0b0100 gives 0b1100.
    std::uint32_t newValue = (oldValue & ~off) | on;
    // Fails only while another thread changes the word at the same moment.
    while (!m_value.compare_exchange_weak(oldValue, newValue))
        newValue = (oldValue & ~off) | on;
    if (m_emitChanges.load()) {
        fireChanged(oldValue, newValue);
        postGui();
        callInfo(oldValue, newValue);
    }
    // Returns the word as this call wrote it; a later change by another thread is not reflected.
    return newValue;
}

void AtomicBits::delFlag(std::uint32_t bits)
{
    setFlag(bits, false);
}

bool AtomicBits::toggleFlag(std::uint32_t bits)
{
    return setFlag(bits, !isFlag(bits));
}

// Unlike setFlag, notify decides emission for each call instead of the emission switch, and the
// info callback is never called. With onlyIfChanged the GUI post is skipped when the word is
// unchanged, but listenerChanged still fires.
bool AtomicBits::set_flag(std::uint32_t bits, bool on, bool notify, bool onlyIfChanged)
{
    const std::uint32_t oldValue = m_value.load();
    if (on)
        m_value.fetch_or(bits);
    else
        m_value.fetch_and(~bits);
    if (notify) {
        const std::uint32_t newValue = m_value.load();
        fireChanged(oldValue, newValue);
        if (onlyIfChanged) {
            if (newValue != oldValue)
                postGui();
        } else {
            logDebugIndented(4, "AtomicBits::set_flag - fire in gui thread");
            postGui();
        }
    }
    return on;
}

bool AtomicBits::toggle_flag(std::uint32_t bits, bool notify)
{
    // With notify set, this always posts to the GUI thread, since onlyIfChanged is false.
    return set_flag(bits, !isFlag(bits), notify, false);
}

void AtomicBits::set_flags(std::uint32_t value, bool notify)
{
    // Replaces the whole word in one exchange; with notify set, listeners fire even when the new
    // value equals the old one.
    const std::uint32_t oldValue = m_value.exchange(value);
    if (notify) {
        const std::uint32_t newValue = m_value.load();
        fireChanged(oldValue, newValue);
        postGui();
        callInfo(oldValue, newValue);
    }
}

AtomicBits &AtomicBits::set_flags_quiet(std::uint32_t value)
{
    // With notify false nothing fires and the info callback is not called, even when emission is
    // on.
    set_flags(value, false);
    return *this;
}

AtomicBits &AtomicBits::operator=(std::uint32_t value)
{
    // A plain store: no listener, GUI post or callback runs, whatever the emission switch says.
    m_value.store(value);
    return *this;
}

void AtomicBits::resetFlags()
{
    const std::uint32_t oldValue = m_value.exchange(0);
    if (m_emitChanges.load()) {
        const std::uint32_t newValue = m_value.load();
        fireChanged(oldValue, newValue);
        postGui();
        callInfo(oldValue, newValue);
    }
}

// Like resetFlags, except that notify decides instead of the switch and the info callback is
// skipped.
void AtomicBits::reset_flags(bool notify)
{
    const std::uint32_t oldValue = m_value.exchange(0);
    if (notify) {
        fireChanged(oldValue, m_value.load());
        postGui();
    }
}

std::uint32_t AtomicBits::setBitNumber(std::uint32_t bitNumber, bool on, bool fire)
{
    // The bit number is taken modulo 32, so bit number 33 sets bit 1 (value 2).
    const std::uint32_t bit = 1u << (bitNumber % 32);
    const std::uint32_t oldValue = m_value.load();
    if (on)
        m_value.fetch_or(bit);
    else
        m_value.fetch_and(~bit);
    const std::uint32_t newValue = m_value.load();
    // The info callback follows the emission switch, while listenerChanged and the GUI post follow
    // fire alone; the two are independent.
    if (m_emitChanges.load())
        callInfo(oldValue, newValue);
    if (fire) {
        fireChanged(oldValue, newValue);
        logTest("EMIT ?");
        postGui();
    }
    return newValue;
}

void AtomicBits::setLowPart(std::uint16_t value)
{
    const std::uint32_t oldValue = m_value.exchange(value);
    if (m_emitChanges.load())
        callInfo(oldValue, m_value.load());
}

void AtomicBits::setHighPart(std::uint16_t value)
{
    const std::uint32_t oldValue = m_value.fetch_add(static_cast<std::uint32_t>(value) << 16);
    if (m_emitChanges.load())
        callInfo(oldValue, m_value.load());
}

// --- free functions ----------------------------------------------------------

void xSleep_breakable(std::uint64_t milliseconds, std::uint64_t step, const XAtomic<bool> &stop)
{
    // Checks the stop flag between sleeps, so a stop is noticed within one step and the wait
    // overshoots by at most one step.
    const std::uint64_t start = getMilliseconds();
    while (getMilliseconds() - start < milliseconds && !stop.load())
        xSleep(step);
}

void xSleep_breakable(std::uint64_t milliseconds, const XAtomic<bool> &stop)
{
    xSleep_breakable(milliseconds, 10, stop);
}

namespace {

// Bits print from bit 0 upward, with '_' after every four bits and three spaces after every eight.
// Example: value 5 with 8 bits gives "1010_0000", and with withValue it gives "( 1010_0000 ) = 5".
QString bitText(std::uint32_t value, int bitCount, bool withValue)
{
    QString text;
    text.reserve(bitCount + bitCount / 2 + 24);
    for (int i = 0; i < bitCount; ++i) {
        if (i > 0 && i % 8 == 0)
            text += QLatin1String("   ");
        else if (i > 0 && i % 4 == 0)
            text += QLatin1Char('_');
        text += (value >> i) & 1u ? QLatin1Char('1') : QLatin1Char('0');
    }
    if (!withValue)
        return text;
    return QLatin1String("( ") + text + QLatin1String(" ) = ") + QString::number(value);
}

} // namespace

QString bitsToString(unsigned char value, bool withValue)
{
    return bitText(value, 8, withValue);
}

QString bitsToString(unsigned short value, bool withValue)
{
    return bitText(value, 16, withValue);
}

QString bitsToString(unsigned int value, bool withValue)
{
    return bitText(value, 32, withValue);
}

} // namespace qel
