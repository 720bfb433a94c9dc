#pragma once

// GUI-thread stalls for the GUI benchmarks: a 5 ms timer on the GUI thread
// whose timeouts come late while the thread is busy.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace benchkit {

// Records the gaps between the timeouts of a 5 ms timer on the GUI thread.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    }
    void start()
    {
        m_gaps.clear();
        m_long.clear();
        m_clock.start();
        m_since.start();
        m_timer.start();
    }
    // The find state at each tick, for the report of long gaps.
    std::function<int()> state;
    // "at:gap:state" for each gap over 20 ms, from the start in ms.
    QString longGaps() const { return m_long.join(QLatin1Char(' ')); }
    void stop()
    {
        tick();
        m_timer.stop();
    }
    double maxMs() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }
    double p99Ms() const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<double> v = m_gaps;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.99))];
    }
    std::size_t ticks() const { return m_gaps.size(); }

private:
    void tick()
    {
        const double gap = m_clock.nsecsElapsed() / 1e6;
        m_gaps.push_back(gap);
        m_clock.restart();
        if (gap > 20)
            m_long << QStringLiteral("%1:%2:%3")
                          .arg(m_since.elapsed())
                          .arg(gap, 0, 'f', 0)
                          .arg(state ? state() : -1);
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_since;
    std::vector<double> m_gaps;
    QStringList m_long;
};

} // namespace benchkit
