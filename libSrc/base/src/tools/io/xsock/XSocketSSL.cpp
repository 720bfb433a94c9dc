#include "qel/XSocketSSL.h"

#include "qel/Logger.h"

namespace qel {

XSocketSSL::XSocketSSL()
    : QSslSocket(nullptr)
    , BasicSocket(this)
{
    logTest("XSocketSSL::XSocketSSL");
}

XSocketSSL::~XSocketSSL()
{
    // A connection that still stands ends as close(0) would end it.
    endAsDestroyed("XSocketSSL::~XSocketSSL");
    logTest("XSocketSSL::~XSocketSSL");
}

void XSocketSSL::connectToHostEncrypted(const QString &host, std::uint16_t port)
{
    QSslSocket::connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

} // namespace qel
