#include "qel/vistra/XProgressBar.h"

#include "qel/vistra/XTools.h"

#include <QPointer>

namespace qel {

XProgressBar::XProgressBar(int minimum, int maximum, int value, Qt::Orientation orientation)
    : XEventPropagation<XProgressBar>(this)
{
    set_args(minimum, maximum, value, orientation);
}

XProgressBar *XProgressBar::set_args(int minimum, int maximum, int value, Qt::Orientation orientation)
{
    setMinimum(minimum);
    setMaximum(maximum);
    setValue(value);
    m_minimum.store(minimum);
    m_maximum.store(maximum);
    m_value.store(value);
    setOrientation(orientation);
    return this;
}

// Each post applies the atomic as it is when the post runs, so a burst of
// updates from a worker ends with the last number whatever order they run in.
void XProgressBar::set_minimum(int minimum)
{
    m_minimum.store(minimum);
    const QPointer<XProgressBar> alive(this);
    XTools::run_in_gui_thread([alive] {
        if (alive)
            alive->setMinimum(alive->m_minimum.load());
    });
}

void XProgressBar::set_maximum(int maximum)
{
    m_maximum.store(maximum);
    const QPointer<XProgressBar> alive(this);
    XTools::run_in_gui_thread([alive] {
        if (alive)
            alive->setMaximum(alive->m_maximum.load());
    });
}

void XProgressBar::set_the_value(int value)
{
    m_value.store(value);
    const QPointer<XProgressBar> alive(this);
    XTools::run_in_gui_thread([alive] {
        if (alive)
            alive->setValue(alive->m_value.load());
    });
}

bool XProgressBar::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QProgressBar::event(e);
}

} // namespace qel
