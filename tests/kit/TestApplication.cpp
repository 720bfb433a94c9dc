/*
 * Builds the test application as both Qt's core application and the qel kernel, and passes every
 * event through the kernel's filter before Qt delivers it. waitFor polls a condition while running
 * events.
 */
#include "kit/TestApplication.h"

#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

namespace kit {

TestApplication::TestApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv)
    , qel::Kernel(argc, argv, environ, false)
{
}

bool TestApplication::notify(QObject *receiver, QEvent *event)
{
    // The filter's result is not used, so Qt always delivers the event afterwards.
    filterQelEvents(receiver, event);
    return QCoreApplication::notify(receiver, event);
}

QString TestApplication::toString() const
{
    return QStringLiteral("TestApplication");
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is checked before the timer, so a condition that is already true returns true even with
    // timeout 0.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace kit
