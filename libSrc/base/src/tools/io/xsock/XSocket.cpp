#include "qel/XSocket.h"

#include "qel/Logger.h"

namespace qel {

XSocket::XSocket()
    : QTcpSocket(nullptr)
    , BasicSocket(this)
{
    logTest("XSocket::XSocket");
}

XSocket::~XSocket()
{
    // A connection that still stands ends as close(0) would end it.
    endAsDestroyed("XSocket::~XSocket");
    logTest("XSocket::~XSocket");
}

} // namespace qel
