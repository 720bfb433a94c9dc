#include "qel/XServer.h"

#include "ConnectionWatch.h"

#include "qel/BasicSocket.h"
#include "qel/Logger.h"
#include "qel/XSocket.h"
#include "qel/XSocketSSL.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace qel {

namespace {

// One DER element at `pos`: its whole encoding (tag, length, contents) and
// the position of its contents; false when the bytes end first.
bool derElement(const QByteArray &der, int pos, QByteArray &whole, int &contents)
{
    if (pos + 2 > der.size())
        return false;
    int length = quint8(der.at(pos + 1));
    int at = pos + 2;
    if (length & 0x80) {
        const int count = length & 0x7f;
        if (count == 0 || count > 3 || at + count > der.size())
            return false;
        length = 0;
        for (int i = 0; i < count; ++i)
            length = length << 8 | quint8(der.at(at++));
    }
    if (length > der.size() - at)
        return false;
    whole = der.mid(pos, at - pos + length);
    contents = at;
    return true;
}

// True when the RSA private key is the one of the certificate's public key:
// the key's modulus and public exponent (its second and third numbers)
// appear together in the public key.
bool keyBelongsTo(const QSslKey &key, const QSslCertificate &certificate)
{
    const QByteArray privateDer = key.toDer();
    QByteArray element;
    int pos = 0;
    if (!derElement(privateDer, 0, element, pos)) // the sequence
        return false;
    QByteArray version;
    QByteArray modulus;
    QByteArray exponent;
    int next = 0;
    if (!derElement(privateDer, pos, version, next) || !derElement(privateDer, pos + version.size(), modulus, next)
        || !derElement(privateDer, pos + version.size() + modulus.size(), exponent, next))
        return false;
    return certificate.publicKey().toDer().contains(modulus + exponent);
}

} // namespace

XServer::XServer()
    : QTcpServer(nullptr)
    , watch(std::make_shared<ConnectionWatch>())
{
    logDebug("XServer::XServer");
}

XServer::~XServer()
{
    stop();
    close();
    // Nobody else can reach them: left alone they would keep their handles.
    while (QTcpSocket *socket = nextPendingConnection())
        delete socket;
    logDebug("XServer::~XServer");
}

void XServer::stop()
{
    // The owner closes the server only after a stop, so the handle read
    // here stays valid while the watch uses it.
    watch->stopListening(int(socketDescriptor()));
    // Each connection ends itself, a TLS one with close_notify when nothing
    // is left to write, at once if its thread waits on it.
    watch->stopConnectionsInOrder();
}

bool XServer::isStopped() const
{
    return watch->listeningStopped();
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
    if (!watch->watch(socket, int(handle))) {
        logDebug("XServer::incomingConnection, server stopped, connection refused");
        delete socket;
        return;
    }
    basSock->serverWatch = watch;
    const QString local = basSock->ipLocal();
    const QString peer = basSock->ipPeer();
    if (tls != nullptr)
        tls->startServerEncryption();
    logDebug("XServer::incomingConnection, local '$', peer '$', ssl:$", local, peer, sslConfiguration != nullptr);
    addPendingConnection(socket);
}

BasicSocket *XServer::pollForNextSocket(int ms)
{
    if (!watch->enterWait(int(socketDescriptor())))
        return nullptr;
    const bool arrived = hasPendingConnections() || waitForNewConnection(ms);
    watch->leaveWait();
    if (!arrived || watch->listeningStopped())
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
    if (!keyBelongsTo(privateKey, certificate)) {
        logError("XServer::setupSSLConfig the key in sslKeyFile $ does not belong to the certificate in sslCertFile $",
                 keyFile, certFile);
        return false;
    }
    config.setLocalCertificate(certificate);
    config.setPrivateKey(privateKey);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    config.setProtocol(QSsl::SecureProtocols);
    return true;
}

} // namespace qel
