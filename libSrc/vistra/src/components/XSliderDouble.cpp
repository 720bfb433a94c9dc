#include "qel/vistra/XSliderDouble.h"

#include "qel/Logger.h"

#include <cmath>

namespace qel {

namespace {
// Six significant digits, as the default text form of a double ("100.5", "0", "nan").
QString num(double v) { return QString::number(v, 'g', 6); }
} // namespace

XSliderDouble::XSliderDouble() : XSlider()
{
    setMinimum(0);
    setMaximum(m_steps - 1);
    listenerSliderValue += [this](int) { listenerValue.fire(val_current()); };
}

double XSliderDouble::val_current() const
{
    const int v = value();
    if (v == 0)
        return m_min;
    if (v + 1 == m_steps)
        return m_max;
    return m_min + factor() * v;
}

void XSliderDouble::set_current(double x, bool notify)
{
    // NaN passes neither test below, so it is refused here explicitly.
    if (std::isnan(x) || x < m_min || x > m_max) {
        logError("XSliderDouble::set_current, x:$, range $ .... $", num(x), num(m_min), num(m_max));
        return;
    }
    const double c = std::trunc((x - m_min) / factor());
    if (std::isnan(c)) {
        logError("XSliderDouble::set_current, x:$, range $ .... $", num(x), num(m_min), num(m_max));
        return;
    }
    // Compared as doubles before the conversion, so no out-of-range double becomes an int.
    if (c < static_cast<double>(m_steps))
        XSlider::setValue(c < 0 ? 0 : static_cast<int>(c), notify);
    else
        XSlider::setValue(m_steps - 1, notify);
}

void XSliderDouble::set_values(double valMin, double valMax, double valCurrent, bool notify)
{
    if (!(valMin < valMax) || std::isnan(valCurrent)) {
        logError("XSliderDouble::set_values, valMin:$, valMax:$, valCurrent:$", num(valMin), num(valMax), num(valCurrent));
        return;
    }
    logDebug("XSliderDouble::set_values, valMin:$, valMax:$, valCurrent:$", num(valMin), num(valMax), num(valCurrent));
    m_min = valMin;
    m_max = valMax;
    set_current(valCurrent, false);
    if (notify)
        listenerValue.fire(val_current());
}

XSliderDouble *XSliderDouble::set_args(Qt::Orientation orientation, double valMin, double valMax, double valCurrent)
{
    setOrientation(orientation);
    // A range that is empty or reversed would divide by zero (or map backwards).
    if (!(valMin < valMax)) {
        logError("XSliderDouble::set_values, valMin:$, valMax:$, valCurrent:$", num(valMin), num(valMax), num(valCurrent));
        return this;
    }
    m_min = valMin;
    m_max = valMax;
    set_current(valCurrent, true);
    return this;
}

void XSliderDouble::set_range(int steps)
{
    if (steps < 2) {
        logError("XSliderDouble::set_range, range:$ below 2", steps);
        return;
    }
    m_steps = steps;
    setMaximum(m_steps - 1);
}

} // namespace qel
