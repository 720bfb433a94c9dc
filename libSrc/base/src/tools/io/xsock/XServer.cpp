#include "qel/XServer.h"

#include "qel/BasicSocket.h"
#include "qel/Logger.h"
#include "qel/XSocket.h"
#include "qel/XSocketSSL.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace qel {

XServer::XServer()
    : QTcpServer(nullptr)
{
    logDebug("XServer::XServer");
}

XServer::~XServer()
{
    logDebug("XServer::~XServer");
}

void XServer::incomingConnection(qintptr handle)
{
    QTcpSocket *socket = nullptr;
    XSocketSSL *tls = nullptr;
    if (sslConfiguration != nullptr) {
        tls = new XSocketSSL();
        tls->setSslConfiguration(*sslConfiguration);
        socket = tls;
    } else {
        socket = new XSocket();
    }
    socket->setSocketDescriptor(handle, QAbstractSocket::ConnectedState, QIODevice::ReadWrite);
    // No thread's event loop touches the socket: whichever thread takes it
    // drives it alone through the blocking waits.
    socket->moveToThread(nullptr);
    BasicSocket *basSock = dynamic_cast<BasicSocket *>(socket);
    if (basSock == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "basSock == NULL");
    const QString local = basSock->ipLocal();
    const QString peer = basSock->ipPeer();
    if (tls != nullptr)
        tls->startServerEncryption();
    logDebug("XServer::incomingConnection, local '$', peer '$', ssl:$", local, peer, sslConfiguration != nullptr);
    addPendingConnection(socket);
}

BasicSocket *XServer::pollForNextSocket(int ms)
{
    if (!hasPendingConnections() && !waitForNewConnection(ms))
        return nullptr;
    QTcpSocket *socket = nextPendingConnection();
    BasicSocket *basSock = dynamic_cast<BasicSocket *>(socket);
    if (basSock == nullptr)
        delete socket;
    return basSock;
}

bool XServer::setupSSLConfig(QSslConfiguration &config, const QString &certFile, const QString &keyFile)
{
    QFile cert(certFile);
    if (!cert.open(QIODevice::ReadOnly)) {
        logError("XServer::setupSSLConfig cannot open sslCertFile $", certFile);
        return false;
    }
    const QSslCertificate certificate(&cert, QSsl::Pem);
    cert.close();

    QFile key(keyFile);
    if (!key.open(QIODevice::ReadOnly)) {
        logError("XServer::setupSSLConfig cannot open sslKeyFile $", keyFile);
        return false;
    }
    const QSslKey privateKey(&key, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    key.close();

    // A server without a usable pair would fail every handshake later and
    // far from the cause; say so here instead.
    if (certificate.isNull()) {
        logError("XServer::setupSSLConfig no readable certificate in sslCertFile $", certFile);
        return false;
    }
    if (privateKey.isNull()) {
        logError("XServer::setupSSLConfig no readable RSA key in sslKeyFile $", keyFile);
        return false;
    }
    config.setLocalCertificate(certificate);
    config.setPrivateKey(privateKey);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setProtocol(QSsl::SecureProtocols);
    return true;
}

} // namespace qel
