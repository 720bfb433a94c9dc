/*
 * Adds to Qt's slider a value setter that can keep listenerSliderValue quiet, and a reversed
 * setter that maps val to maximum - val. Both refuse and log values outside the slider's range.
 */
#include "qel/vistra/XSlider.h"

#include "qel/Logger.h"

namespace qel {

XSlider::XSlider() : QSlider(), SliderEvents(this) {}

XSlider::XSlider(Qt::Orientation orientation) : QSlider(orientation), SliderEvents(this) {}

// Takes long long so that set_value_revers can check the reversed value before narrowing it to
// int.
bool XSlider::checkValue(const char *where, long long val) const
{
    if (val >= minimum() && val <= maximum())
        return true;
    logError("XSlider::$, val:$ out of bounds $....$", where, val, minimum(), maximum());
    return false;
}

void XSlider::setValue(int val, bool notify)
{
    if (!checkValue("setValue", val))
        return;
    if (notify) {
        QSlider::setValue(val);
        return;
    }
    // Only listenerSliderValue is switched off; Qt's valueChanged signal is still emitted.
    listenerSliderValue.enable(false);
    QSlider::setValue(val);
    listenerSliderValue.enable(true);
}

XSlider *XSlider::set_args(Qt::Orientation orientation, int minimum, int maximum, int value)
{
    setOrientation(orientation);
    setMinimum(minimum);
    setMaximum(maximum);
    // The value is set after the range, so checkValue tests it against the new bounds.
    setValue(value, true);
    return this;
}

void XSlider::set_value_revers(int val, bool notify)
{
    if (!checkValue("set_value_revers", val))
        return;
    // Counted in 64 bits: at INT_MIN and INT_MAX bounds the difference leaves int.
    const long long reversed = static_cast<long long>(maximum()) - val;
    // With range 0..100, val 30 gives 70; with 10..100, val 95 gives 5, below the minimum, so
    // nothing is set.
    if (!checkValue("setValue", reversed))
        return;
    setValue(static_cast<int>(reversed), notify);
}

} // namespace qel
