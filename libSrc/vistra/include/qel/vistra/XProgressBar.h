#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QProgressBar>

#include <atomic>

namespace qel {

// A progress bar whose range and value may be set from any thread: the numbers
// are kept in atomics at once and reach the bar on the GUI thread. Updates
// posted for a bar that is gone by then are dropped.
class VISTRA_EXPORT XProgressBar : public QProgressBar, public XEventPropagation<XProgressBar>
{
    Q_OBJECT
public:
    explicit XProgressBar(int minimum = 0, int maximum = 100, int value = 0, Qt::Orientation orientation = Qt::Horizontal);

    // GUI thread.
    XProgressBar *set_args(int minimum, int maximum, int value, Qt::Orientation orientation);

    // Any thread.
    void set_minimum(int minimum);
    void set_maximum(int maximum);
    void set_the_value(int value);
    int get_minimum() const { return m_minimum.load(); }
    int get_maximum() const { return m_maximum.load(); }
    int get_the_value() const { return m_value.load(); }

protected:
    bool event(QEvent *e) override;

private:
    std::atomic<int> m_value{0};
    std::atomic<int> m_minimum{0};
    std::atomic<int> m_maximum{100};
};

} // namespace qel
