#pragma once

// A TCP server whose connections come out as blocking sockets: XSocket, or
// XSocketSSL with the server side of the handshake started when a TLS
// configuration is set. Accepted sockets belong to no thread, so whichever
// thread takes one drives it alone with the blocking calls of BasicSocket.
// The server itself is used from one thread.

#include "qel/BaseExport.h"

#include <QString>
#include <QTcpServer>

class QSslConfiguration;

namespace qel {

class BasicSocket;

class BASE_EXPORT XServer : public QTcpServer
{
public:
    XServer();
    ~XServer() override;

    // Waits up to ms for a connection; the next pending one, or null. The
    // caller owns the socket.
    BasicSocket *pollForNextSocket(int ms);

    // Fills the configuration from a PEM certificate and an unencrypted PEM
    // RSA key. False with an ERROR line naming the file, the configuration
    // unchanged, when a file cannot be opened or holds no readable
    // certificate or key.
    static bool setupSSLConfig(QSslConfiguration &config, const QString &certFile, const QString &keyFile);

    // Not owned; set before connections arrive and kept alive while the
    // server runs. Null: plain connections.
    QSslConfiguration *sslConfiguration = nullptr;

protected:
    void incomingConnection(qintptr handle) override;
};

} // namespace qel
