#pragma once

// Blocking TCP and TLS connections over Qt Network, for code without an event
// loop of its own: every call waits on the calling thread, bounded by the
// time-out it is given. BasicSocket is the interface mixed into XSocket (a
// QTcpSocket) and XSocketSSL (a QSslSocket); `sock` points at that object.
// A socket is driven by one thread at a time; an accepted socket, which
// belongs to no thread, becomes the socket of the first thread that drives
// it. TLS peers are always verified.

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>

class QDeadlineTimer;
class QTcpSocket;

namespace qel {

class ConnectionWatch;
class HttpHeader;
class WriteQueue;

// The address text, IPv4 for an IPv4 or IPv4-mapped address ("10.0.0.1"),
// the full text for any other IPv6 address ("fe80::1").
BASE_EXPORT QString getIPFromHost(const QHostAddress &address);

class BASE_EXPORT BasicSocket
{
public:
    // A null socket is a fatal internal error.
    explicit BasicSocket(QTcpSocket *socket);
    BasicSocket(const BasicSocket &other) = default;
    BasicSocket &operator=(const BasicSocket &other) = default;
    virtual ~BasicSocket();

    virtual bool isSSL() const = 0;
    // Only the TLS socket starts an encrypted connection; here it is refused.
    virtual void connectToHostEncrypted(const QString &host, std::uint16_t port);

    // Resolves the host, connects and, with ssl, finishes the TLS handshake
    // with a verified certificate, all within timeoutMs (the name lookup not
    // counted). Null with an ERROR line on any failure; the caller owns the
    // result.
    static BasicSocket *connectToHost(const QString &host, std::uint16_t port, bool ssl, std::uint64_t timeoutMs);
    // "http" (port 80) and "https" (port 443, TLS); other schemes need a port.
    static BasicSocket *connectToHost(const QUrl &url, std::uint64_t timeoutMs);
    static bool valid(const BasicSocket *socket);

    void connectToTheHost(const QHostAddress &address, std::uint16_t port);
    bool waitForConnected(int ms);
    // Wait up to ms for new data to arrive. Bytes the socket was given and
    // has not written yet go out meanwhile; the wait keeps its limit (plus
    // one slice's write) however fast the peer reads. A peer that shut down
    // only its sending side still gets every byte: what it sent before its
    // end is read at once, and the wait says false for the end once nothing
    // is left to write (or the limit has passed).
    // Bytes that the connection's end leaves unwritten are counted by the
    // flushWrite, close or end of the socket that follows.
    bool canRead(int ms);
    bool flushRead(int ms);
    // Wait up to ms until buffered bytes are written: true once none is left.
    bool canWrite(int ms);
    // Writes until nothing is buffered or ms has passed: true once every byte
    // is written; false (with a WARN line giving the count left) otherwise.
    // Bytes it counted as lost with an ended connection are not counted
    // again by a later flushWrite, close() or the end of the socket.
    // A TLS socket gets its bytes a slice at a time, so this and close()
    // overrun their limit by one slice's encryption at most.
    bool flushWrite(int ms);
    // With ms > 0 the buffered bytes get up to ms to be written, all of them,
    // before the close; once they are, the rest of ms lets the system send
    // what it holds and a TLS connection send close_notify, before the TCP
    // end (what the peer sent meanwhile is taken in, so the end is no
    // reset). Bytes still left are dropped with a WARN line giving
    // their count (with those the system held unsent), and the
    // connection is reset, so the peer sees its end at once and the
    // descriptor is closed.
    // An accepted socket is shut down when its server stops: a thread blocked
    // in a wait on it wakes and the wait fails.
    void close(int ms);

    bool isOpen() const;
    QAbstractSocket::SocketState state() const;
    QString errorString() const;
    QHostAddress localAddress() const;
    QHostAddress peerAddress() const;
    QString ipLocal() const;
    QString ipPeer() const;
    QTcpSocket *getSocket() const { return sock; }
    // True once the server that accepted the socket has stopped: its stop,
    // not the peer, ended the connection.
    bool serverStopped() const;

    // The text's Latin-1 bytes handed to the socket; with atomicFlagFlush set
    // the call waits (up to 30 s) until they are written.
    bool sendString(const QString &text);
    bool sendStringCRLF(const QString &text);
    bool sendHttpHeader(const HttpHeader *header);
    // One line from the bytes already received (no wait): up to and including
    // the first LF, at most maxLen bytes, cut at a NUL, without its CR LF or LF.
    QString receiveString(int maxLen);

    QTcpSocket *sock;
    XAtomic<bool> atomicFlagFlush;
    static XAtomic<bool> atomicFlagDebug;

protected:
    // For the destructors: bytes still unwritten are dropped with a WARN
    // line and the connection is reset.
    void dropUnwritten(const char *where);
    // Ends a connection with nothing left to write as the peer may rely on:
    // what has arrived is taken in first, since the system answers a close
    // with unread bytes by a reset that drops what it still holds for the
    // peer; a TLS connection then sends close_notify, which gets until the
    // deadline to go out (a peer that has gone is not waited for). The
    // descriptor is closed in any case.
    void endInOrder(const QDeadlineTimer &deadline);

private:
    void takeOver();
    // Bytes the Qt socket holds unwritten (for TLS, clear and encrypted).
    qint64 socketUnwritten() const;
    // Those, the bytes the socket has not been handed yet and those Qt
    // dropped at the connection's end.
    qint64 unwrittenBytes() const;
    // Hands the socket its next slice; false when it refused it.
    bool feedQueue();
    // The bytes still unwritten after writing for up to ms, those a failed
    // write dropped included.
    qint64 writeOut(int ms);
    // How a wait that writes ended.
    enum class WaitEnd { Arrived, Written, Ended, Expired };
    // True while the system takes no more of what the socket holds.
    bool systemFull() const;
    // The bytes that have arrived and wait in the system to be read.
    qint64 heldForReading() const;
    // Takes in those bytes and no more, so not the end of the peer's stream
    // that may follow them: a TLS socket decrypts what they hold.
    void takeInHeld();
    // Waits until the system has sent all it holds for the peer, the
    // deadline passes or the connection ends, taking in what arrives.
    void awaitSent(const QDeadlineTimer &deadline);
    // Writes what the system takes now, feeding the queue as it goes, until
    // bytes have come to be read.
    void writeNow(const QDeadlineTimer &deadline);
    // Writes the unwritten bytes out until none is left, the connection
    // ends or the deadline passes, taking in what arrives meanwhile; with
    // `reading` it ends once new bytes came, or once nothing is left to
    // write and the peer's stream has ended.
    WaitEnd writeWhileWatching(const QDeadlineTimer &deadline, bool reading);
    // The bytes of an ended connection not told yet, from `left` unwritten.
    qint64 untoldLoss(qint64 left) const;
    // ": " and the socket's error text once the connection has ended.
    QString endReason() const;
    // Bytes the system holds for the peer, not yet sent.
    qint64 heldBySystem() const;
    // Ends the connection with a reset, dropping whatever is unwritten.
    void resetConnection();
    void releaseFromServer();

    // Set by the server that accepted the socket.
    std::shared_ptr<ConnectionWatch> serverWatch;
    // What the socket gets in slices (shared by copies, which act on the
    // same socket).
    std::shared_ptr<WriteQueue> writeQueue;
    // The bytes Qt's plain socket (for TLS, the inner one) held unwritten
    // when the connection ended, which it drops then (shared by copies as
    // well).
    std::shared_ptr<qint64> droppedAtEnd;
    // The unwritten bytes of the ended connection that flushWrite already
    // counted in its WARN; close and the destructor count only bytes beyond.
    qint64 lossTold = 0;
    friend class XServer;
    bool writeBytes(const QByteArray &bytes, const char *failure);
};

} // namespace qel
