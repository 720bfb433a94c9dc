#pragma once

#include "qel/BaseExport.h"
#include "qel/XEventListener.h"

#include <QTimer>

#include <functional>

namespace qel {

// A Qt timer that fires `listenerTimeout` on every timeout, synchronously on
// the timer's thread. Start, stop and interval are Qt's.
class BASE_EXPORT XTimer : public QTimer
{
public:
    explicit XTimer(QObject *parent = nullptr);
    ~XTimer() override;

    XEventListener<std::function<void()>> listenerTimeout;
};

// A single-shot timer with one function; the owner starts it through `timer()`.
class BASE_EXPORT XTimerOneTimeShot
{
public:
    XTimerOneTimeShot(int intervalMs, std::function<void()> function);
    virtual ~XTimerOneTimeShot();

    XTimerOneTimeShot(const XTimerOneTimeShot &) = delete;
    XTimerOneTimeShot &operator=(const XTimerOneTimeShot &) = delete;

    XTimer &timer() { return m_timer; }
    void start() { m_timer.start(); }

private:
    XTimer m_timer;
};

} // namespace qel
