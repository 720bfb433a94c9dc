/*
 * XTimer forwards QTimer's timeout to its listenerTimeout list, and XTimerOneTimeShot sets up an
 * owned timer to call one function once after the interval.
 */
#include "qel/XTimer.h"

#include "qel/Logger.h"

namespace qel {

XTimer::XTimer(QObject *parent)
    : QTimer(parent)
{
    // A direct connection runs the listeners in the thread that emits timeout.
    connect(this, &QTimer::timeout, this, [this]() { listenerTimeout.fire(); }, Qt::DirectConnection);
}

XTimer::~XTimer() = default;

XTimerOneTimeShot::XTimerOneTimeShot(int intervalMs, std::function<void()> function)
{
    m_timer.setInterval(intervalMs);
    m_timer.setSingleShot(true);
    m_timer.listenerTimeout.add(std::move(function));
}

XTimerOneTimeShot::~XTimerOneTimeShot()
{
    logTest("XTimerOneTimeShot::~XTimerOneTimeShot()");
}

} // namespace qel
