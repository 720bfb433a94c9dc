#pragma once

// A TCP server whose connections come out as blocking sockets: XSocket, or
// XSocketSSL with the server side of the handshake started when a TLS
// configuration is set. Accepted sockets belong to no thread, so whichever
// thread takes one drives it alone with the blocking calls of BasicSocket.
// The server itself is used from one thread.

#include "qel/BaseExport.h"

#include <QString>
#include <QTcpServer>

#include <memory>

class QSslConfiguration;

namespace qel {

class BasicSocket;
class ConnectionWatch;

class BASE_EXPORT XServer : public QTcpServer
{
public:
    XServer();
    // Stops the server, closes it and deletes the connections nobody took.
    ~XServer() override;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Waits up to ms for a connection; the next pending one, or null. The
    // caller owns the socket.
    BasicSocket *pollForNextSocket(int ms);

    // May be called from any thread, once the server listens. A poll waiting
    // on another thread returns null at once, later polls give null, new
    // connections are refused, and every socket the server handed out that is
    // still open ends: at once when its thread waits on it (the wait wakes and
    // fails), else at its thread's next wait; in order (a TLS one with
    // close_notify) when nothing is left to write, else with a reset and the
    // count of what it dropped.
    // The thread that owns the server then closes or destroys it.
    void stop();
    bool isStopped() const;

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

private:
    std::shared_ptr<ConnectionWatch> watch;
};

} // namespace qel
