#pragma once

// What the socket tests share: the test's TLS certificate, servers on a
// thread of their own, the buffer sizes that keep bytes queued and the
// numbers read back from a WARN line.

#include "kit/HangGuard.h"

#include "qel/BasicSocket.h"
#include "qel/XServer.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace sockkit {

using qel::BasicSocket;
using qel::XServer;

// The number after `prefix` in the first line that holds it, or -1.
inline qint64 numberAfter(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        const int at = line.indexOf(prefix);
        if (at >= 0)
            return line.mid(at + prefix.size()).section(' ', 0, 0).toLongLong();
    }
    return -1;
}

// An accepted socket with a small send buffer whose client holds little:
// far less than the bytes the tests send, so they stay queued.
constexpr int SMALL_BUFFER = 64 * 1024;

// Buffers on both ends that hold far less than one slice of a socket's
// queue, and the most the system then holds of a stream: it doubles the
// sizes it is given, for its own bookkeeping.
constexpr int TINY_BUFFER = 16 * 1024;
constexpr qint64 TINY_SYSTEM_MAX = 2 * (TINY_BUFFER + TINY_BUFFER);
// A TLS socket's count takes the encrypted bytes it and the system hold as
// they are: a slice (256 KiB) and the system's share, in records of up to
// 16 KiB that carry at most 29 bytes more than their clear text each.
constexpr qint64 TLS_OVERHEAD_MAX = ((256 << 10) + TINY_SYSTEM_MAX) / (16 << 10) * 29 + 29;

inline void shrinkSendBuffer(BasicSocket *socket, int size = SMALL_BUFFER)
{
    ::setsockopt(int(socket->getSocket()->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

// A self-signed certificate for localhost and 127.0.0.1 ("cert.pem",
// "key.pem") and a second pair whose key belongs to no certificate of the
// first ("othercert.pem", "otherkey.pem"), made once per run on first use;
// null when openssl could not make them.
inline const QTemporaryDir *certificates()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>();
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start("openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
                "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", made->filePath("key.pem"), "-out",
                made->filePath("cert.pem")});
        bool ok = openssl.waitForFinished(kit::kHangGuardMs) && openssl.exitCode() == 0;
        openssl.start("openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=other", "-keyout",
                made->filePath("otherkey.pem"), "-out", made->filePath("othercert.pem")});
        ok = ok && openssl.waitForFinished(kit::kHangGuardMs) && openssl.exitCode() == 0;
        return ok ? std::move(made) : std::unique_ptr<QTemporaryDir>();
    }();
    return dir.get();
}

inline QString certificateFile(const char *name)
{
    return certificates() != nullptr ? certificates()->filePath(name) : QString();
}

// Serves TLS with the test's certificate on a free loopback port; false
// when it cannot.
inline bool listenTls(XServer &server, QSslConfiguration &config)
{
    if (!XServer::setupSSLConfig(config, certificateFile("cert.pem"), certificateFile("key.pem")))
        return false;
    server.sslConfiguration = &config;
    return server.listen(QHostAddress::LocalHost, 0);
}

// Makes clients trust the test's certificate.
inline void trustTheCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(certificateFile("cert.pem")));
    QSslConfiguration::setDefaultConfiguration(config);
}

// Clients trust the test's certificate while it lives.
class TrustTheCertificate
{
public:
    TrustTheCertificate()
        : saved(QSslConfiguration::defaultConfiguration())
    {
        trustTheCertificate();
    }
    ~TrustTheCertificate() { QSslConfiguration::setDefaultConfiguration(saved); }
    TrustTheCertificate(const TrustTheCertificate &) = delete;
    TrustTheCertificate &operator=(const TrustTheCertificate &) = delete;

private:
    const QSslConfiguration saved;
};

// Waits up to the hang guard for a value a thread promised; `otherwise`
// when none came.
template <typename T> inline T awaited(std::future<T> &future, T otherwise)
{
    return future.wait_for(std::chrono::milliseconds(kit::kHangGuardMs)) == std::future_status::ready ? future.get()
                                                                                                      : otherwise;
}

// Serves one connection, plain or TLS, on a thread of its own: `prepare`
// sees the listening server, `port` gets its port (0 when it could not
// listen) and `serve` the socket it accepted (no call when none came).
inline std::thread serveOne(bool tls, std::promise<quint16> &port, std::function<void(XServer &)> prepare,
    std::function<void(BasicSocket &)> serve)
{
    return std::thread([tls, &port, prepare = std::move(prepare), serve = std::move(serve)] {
        QSslConfiguration config;
        XServer server;
        if (!(tls ? listenTls(server, config) : server.listen(QHostAddress::LocalHost, 0))) {
            port.set_value(0);
            return;
        }
        if (prepare)
            prepare(server);
        port.set_value(server.serverPort());
        std::unique_ptr<BasicSocket> taken(server.pollForNextSocket(kit::kHangGuardMs));
        if (taken)
            serve(*taken);
    });
}

} // namespace sockkit
