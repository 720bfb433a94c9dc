#pragma once

// The other end of one loopback connection, written with plain POSIX calls
// and, over TLS, with OpenSSL itself: a peer as strict as a real client or
// server, which can end its sending with close_notify alone or with its
// FIN and read on (TLS 1.3 allows it), and which tells the end it meets:
// our close_notify, a TCP end without one, or a reset.

#include <QByteArray>
#include <QString>

#include <cstdint>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class StrictPeer
{
public:
    enum class End { None, CloseNotify, Fin, Reset, Timeout, Error };

    // Takes the connected descriptor `fd`. Over TLS it is the server side
    // with the certificate and key files, or (no files) the client side.
    StrictPeer(int fd, bool tls, const QString &certFile = QString(), const QString &keyFile = QString());
    ~StrictPeer();
    StrictPeer(const StrictPeer &) = delete;
    StrictPeer &operator=(const StrictPeer &) = delete;

    // The TLS handshake (true at once for a plain peer).
    bool handshake();
    // Up to `count` bytes, fewer when the end comes first (then noted).
    QByteArray read(qint64 count);
    // Everything until the end, which it returns; the bytes go to `into`.
    End readToEnd(QByteArray &into);
    bool write(const QByteArray &bytes);
    // TLS: close_notify, with nothing else; the peer reads on.
    void sendCloseNotify();
    // The TCP end of its sending.
    void shutdownSending();
    // Ends the connection with a reset.
    void reset();
    // The end met by the last read, None while there was none.
    End end() const { return met; }
    int descriptor() const { return fd; }
    static const char *name(End end);

private:
    // The next bytes (at most `most`), or none when the end came.
    qint64 readSome(char *buffer, int most);

    int fd = -1;
    SSL_CTX *context = nullptr;
    SSL *ssl = nullptr;
    End met = End::None;
};
