#pragma once

#include "qel/vistra/SliderEvents.h"
#include "qel/vistra/VistraExport.h"

#include <QSlider>

namespace qel {

// An integer slider with range-checked setters: a value outside the range is
// logged and changes nothing; a value may be set without notifying the
// listeners, or counted from the maximum.
class VISTRA_EXPORT XSlider : public QSlider, public SliderEvents
{
    Q_OBJECT
public:
    // Qt's default: vertical.
    XSlider();
    explicit XSlider(Qt::Orientation orientation);

    void setValue(int val, bool notify);
    XSlider *set_args(Qt::Orientation orientation, int minimum, int maximum, int value);
    // Sets maximum minus val.
    void set_value_revers(int val, bool notify);

private:
    bool checkValue(const char *where, long long val) const;
};

} // namespace qel
