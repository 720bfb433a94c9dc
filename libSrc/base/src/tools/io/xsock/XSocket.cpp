#include "qel/XSocket.h"

#include "qel/Logger.h"

#include <QDeadlineTimer>

namespace qel {

XSocket::XSocket()
    : QTcpSocket(nullptr)
    , BasicSocket(this)
{
    logTest("XSocket::XSocket");
}

XSocket::~XSocket()
{
    dropUnwritten("XSocket::~XSocket");
    // A connection that still stands ends as close(0) would end it.
    if (BasicSocket::isOpen())
        endInOrder(QDeadlineTimer(0));
    logTest("XSocket::~XSocket");
}

} // namespace qel
