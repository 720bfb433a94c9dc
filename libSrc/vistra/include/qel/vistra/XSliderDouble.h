#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XSlider.h"

#include <functional>

namespace qel {

// A slider over a floating-point range mapped onto a number of integer steps
// (0 to steps - 1). Both ends map exactly to the range's bounds. Bounds that
// are not below one another, step counts below 2 and values that are not
// numbers are refused with a log line.
class VISTRA_EXPORT XSliderDouble : public XSlider
{
    Q_OBJECT
public:
    XSliderDouble();

    double val_current() const;
    void set_current(double x, bool notify);
    void set_values(double valMin, double valMax, double valCurrent, bool notify);
    XSliderDouble *set_args(Qt::Orientation orientation, double valMin, double valMax, double valCurrent);

    double get_min() const { return m_min; }
    double get_max() const { return m_max; }
    void set_min(double v) { m_min = v; }
    void set_max(double v) { m_max = v; }
    int get_range() const { return m_steps; }
    void set_range(int steps);

    XEventListener<std::function<void(double)>> listenerValue;

protected:
    double factor() const { return (m_max - m_min) / m_steps; }
    double range_pixel() const { return m_steps; }
    double range_real() const { return m_max - m_min; }

private:
    double m_min = 0.0;
    double m_max = 100.0;
    int m_steps = 100000;
};

} // namespace qel
