/*
 * Wraps one connected descriptor as a test peer: the constructor sets send and receive time limits
 * and, over TLS, binds an OpenSSL session to the descriptor in server state when a certificate
 * file is given, else in client state. Over TLS, handshake() runs before any read or write.
 * readSome() is the only reader: it maps each failure to an End and stores it in `met`, which
 * read(), readToEnd() and end() then report. The descriptor can be ended three ways: close_notify
 * alone, a TCP FIN on the sending side, or a reset.
 */
#include "StrictPeer.h"

#include "kit/HangGuard.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

StrictPeer::StrictPeer(int descriptor, bool tls, const QString &certFile, const QString &keyFile)
    : fd(descriptor)
{
    // Only a hang meets these limits.
    timeval limit{kit::kHangGuardMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (!tls)
        return;
    // A non-empty certificate path alone picks the server side; `keyFile` is not checked here.
    const bool server = !certFile.isEmpty();
    context = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
    if (context == nullptr)
        return;
    // On failure `context` stays set while `ssl` stays null, so handshake() returns false and
    // readSome() reports End::Error.
    if (server
        && (SSL_CTX_use_certificate_file(context, QFile::encodeName(certFile).constData(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(keyFile).constData(), SSL_FILETYPE_PEM) != 1))
        return;
    ssl = SSL_new(context);
    if (ssl == nullptr)
        return;
    SSL_set_fd(ssl, fd);
    if (server)
        SSL_set_accept_state(ssl);
    else
        SSL_set_connect_state(ssl);
}

StrictPeer::~StrictPeer()
{
    if (ssl != nullptr)
        SSL_free(ssl);
    if (context != nullptr)
        SSL_CTX_free(context);
    if (fd >= 0)
        ::close(fd);
}

bool StrictPeer::handshake()
{
    // A plain peer's handshake succeeds while the descriptor is open, so it turns false after
    // reset().
    if (context == nullptr)
        return fd >= 0;
    return ssl != nullptr && SSL_do_handshake(ssl) == 1;
}

qint64 StrictPeer::readSome(char *buffer, int most)
{
    // The first end sticks: every later read returns 0 without touching the socket.
    if (met != End::None)
        return 0;
    if (ssl == nullptr && context == nullptr) {
        const ssize_t n = ::recv(fd, buffer, size_t(most), 0);
        if (n > 0)
            return n;
        // SO_RCVTIMEO running out makes recv fail with EAGAIN, reported as Timeout.
        met = n == 0 ? End::Fin : errno == ECONNRESET ? End::Reset : errno == EAGAIN ? End::Timeout : End::Error;
        return 0;
    }
    if (ssl == nullptr) {
        met = End::Error;
        return 0;
    }
    // The error queue and errno are cleared so that SSL_get_error and the errno checks below see
    // only this read's cause.
    ERR_clear_error();
    errno = 0;
    const int n = SSL_read(ssl, buffer, most);
    if (n > 0)
        return n;
    switch (SSL_get_error(ssl, n)) {
    case SSL_ERROR_ZERO_RETURN:
        met = End::CloseNotify;
        break;
    case SSL_ERROR_SSL:
        // A TCP end without close_notify.
        met = ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING ? End::Fin : End::Error;
        break;
    case SSL_ERROR_SYSCALL:
        // SSL_ERROR_SYSCALL with errno still 0 is an EOF without close_notify, so it counts as
        // Fin.
        met = errno == ECONNRESET ? End::Reset : errno == EAGAIN ? End::Timeout : errno == 0 ? End::Fin : End::Error;
        break;
    default:
        met = End::Error;
        break;
    }
    return 0;
}

QByteArray StrictPeer::read(qint64 count)
{
    QByteArray out;
    char buffer[16384];
    while (out.size() < count) {
        // For example, count 40000 reads at most 16384, then 16384, then 7232 bytes.
        const qint64 n = readSome(buffer, int(std::min<qint64>(sizeof buffer, count - out.size())));
        if (n <= 0)
            break;
        out.append(buffer, int(n));
    }
    return out;
}

StrictPeer::End StrictPeer::readToEnd(QByteArray &into)
{
    char buffer[65536];
    for (;;) {
        const qint64 n = readSome(buffer, int(sizeof buffer));
        if (n <= 0)
            return met;
        into.append(buffer, int(n));
    }
}

bool StrictPeer::write(const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; on failure the bytes
        // already sent stay sent and false is returned.
        const qint64 n = ssl != nullptr
            ? SSL_write(ssl, bytes.constData() + done, int(bytes.size() - done))
            : ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void StrictPeer::sendCloseNotify()
{
    // Sends close_notify and returns: it does not wait for ours.
    if (ssl != nullptr)
        SSL_shutdown(ssl);
}

void StrictPeer::shutdownSending()
{
    ::shutdown(fd, SHUT_WR);
}

void StrictPeer::reset()
{
    // Linger on with a zero time makes close() send a reset instead of a FIN, and fd = -1 keeps
    // the destructor from closing it again.
    const struct linger none = {1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &none, sizeof none);
    ::close(fd);
    fd = -1;
}

const char *StrictPeer::name(End end)
{
    switch (end) {
    case End::None:
        return "no end";
    case End::CloseNotify:
        return "close_notify";
    case End::Fin:
        return "a TCP end without close_notify";
    case End::Reset:
        return "a reset";
    case End::Timeout:
        return "no end within the hang guard";
    case End::Error:
        return "an error";
    }
    return "?";
}
