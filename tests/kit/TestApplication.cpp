#include "kit/TestApplication.h"

#include <QElapsedTimer>
#include <QThread>

namespace kit {

TestApplication::TestApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
}

bool TestApplication::notify(QObject *receiver, QEvent *event)
{
    return QCoreApplication::notify(receiver, event);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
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
