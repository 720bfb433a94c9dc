#pragma once

// Runs the GUI thread's events until a condition holds, for the GUI benchmarks.

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace benchkit {

// False when `limitMs` passed first; each round runs events for at most
// `roundMs`, so the condition is looked at as soon as they are done.
inline bool waitUntil(const std::function<bool()> &done, int limitMs, int roundMs = 5)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, roundMs);
    }
    return true;
}

} // namespace benchkit
