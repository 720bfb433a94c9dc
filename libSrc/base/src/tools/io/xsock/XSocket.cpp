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
    dropUnwritten("XSocket::~XSocket");
    logTest("XSocket::~XSocket");
}

} // namespace qel
