#pragma once

// A blocking TLS connection (see BasicSocket). The peer's certificate is
// checked the standard way; a failed check ends the connection.

#include "qel/BaseExport.h"
#include "qel/BasicSocket.h"

#include <QSslSocket>

namespace qel {

class BASE_EXPORT XSocketSSL : public QSslSocket, public BasicSocket
{
public:
    XSocketSSL();
    ~XSocketSSL() override;

    bool isSSL() const override { return true; }
    // Starts QSslSocket's encrypted connection, read-write, any IP protocol.
    void connectToHostEncrypted(const QString &host, std::uint16_t port) override;
};

} // namespace qel
