#pragma once

// Blocking TCP and TLS connections over Qt Network, for code without an event
// loop of its own: every call waits on the calling thread, bounded by the
// time-out it is given. BasicSocket is the interface mixed into XSocket (a
// QTcpSocket) and XSocketSSL (a QSslSocket); `sock` points at that object.
// A socket is driven by one thread at a time; an accepted socket, which
// belongs to no thread, becomes the socket of the first thread that drives
// it. TLS peers are always verified.

#include "qel/BaseExport.h"
#include "qel/ConnectionEnd.h"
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
    // Every wait below reads and advances the connection's end (see
    // ConnectionEnd, whose table says what each end does to them), and
    // watches both ways: bytes the socket was given go out meanwhile, read
    // waits too, and what arrives is taken in.
    //
    // Wait up to ms for new data to arrive; true once some came. The wait
    // keeps its limit (plus one slice's write) however fast the peer reads.
    // A peer that ended its sending (its FIN, or a TLS close_notify) still
    // gets every byte: what it sent before its end is read at once, and the
    // wait says false for the end once nothing is left to write (or the
    // limit has passed); the connection stays up for what we still send.
    // After the end of the connection, the wait is false at once.
    bool canRead(int ms);
    bool flushRead(int ms);
    // Wait up to ms until buffered bytes are written: true once none is left.
    bool canWrite(int ms);
    // Writes until nothing is buffered or ms has passed: true once every byte
    // is written; false (with a WARN line giving the count left) otherwise,
    // and at once when the connection has ended. A count of bytes the end
    // dropped is said once, by this or by close() or the end of the socket.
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
    // descriptor is closed. The destructors end a connection as close(0).
    // An accepted socket whose server stops ends as a close with no time
    // left, at its next wait or at once when it waits: a thread blocked in
    // a wait on it wakes and the wait fails.
    void close(int ms);
    // How the connection has ended so far, as the waits see it.
    ConnectionEnd connectionEnd() const;

    bool isOpen() const;
    QAbstractSocket::SocketState state() const;
    QString errorString() const;
    QHostAddress localAddress() const;
    QHostAddress peerAddress() const;
    QString ipLocal() const;
    QString ipPeer() const;
    QTcpSocket *getSocket() const { return sock; }
    // True once the server that accepted the socket has stopped: its stop,
    // not the peer, ended the connection (or will at the next wait).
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
    // For the destructors: ends the connection as close(0) does, the loss
    // said with `where`.
    void endAsDestroyed(const char *where);

private:
    void takeOver();
    // Bytes the Qt socket holds unwritten (for TLS, clear and encrypted).
    qint64 socketUnwritten() const;
    // Those and the bytes the socket has not been handed yet; none once
    // our side has ended (the end counted what it dropped).
    qint64 unwrittenBytes() const;
    // Hands the socket its next slice; false when it refused it.
    bool feedQueue();
    // The bytes still unwritten after writing for up to ms.
    qint64 writeOut(int ms);
    // How a wait ended.
    enum class WaitEnd { Arrived, Written, Ended, Expired };
    // The one loop of every wait: writes the unwritten bytes out, takes in
    // what arrives and turns what it sees of both sides into the events of
    // the connection's end. With `reading` it ends once new bytes came, or
    // once nothing is left to write and the peer's sending has ended;
    // without, once nothing is left to write. A connection that has ended,
    // and a deadline that passed, end it too.
    WaitEnd drive(const QDeadlineTimer &deadline, bool reading);
    // True while the system takes no more of what the socket holds.
    bool systemFull() const;
    // Writes what the system takes now, feeding the queue as it goes, until
    // bytes have come to be read.
    void writeNow(const QDeadlineTimer &deadline);
    // The bytes that have arrived and wait in the system to be read.
    qint64 heldForReading() const;
    // Takes in those bytes and no more, so not the end of the peer's stream
    // that may follow them: a TLS socket decrypts what they hold.
    void takeInHeld();
    // The connection broke (a reset, an error: the peer is gone) or both
    // its ways are shut (the peer's FIN), as `revents` of a poll say.
    void noteBroken(short revents);
    // Notes a stop of the server that accepted the socket; true when one came.
    bool noteStop();
    // Ends the connection at its server's stop: in order when nothing is
    // left to write, else cut.
    void endAtStop();
    // Ends the connection as close(ms) does, the loss said with `who`.
    void finish(int ms, const char *who, bool destroyed);
    // Says the loss no call has said yet, with `who` and the end's reason.
    void tellLoss(const char *who, const char *what);
    // Waits until the system has sent all it holds for the peer, the
    // deadline passes or the connection ends, taking in what arrives.
    void awaitSent(const QDeadlineTimer &deadline);
    // Ends a connection with nothing left to write as the peer may rely on:
    // what has arrived is taken in first, since the system answers a close
    // with unread bytes by a reset that drops what it still holds for the
    // peer; the system sends what it holds; a TLS connection then sends
    // close_notify, which gets until the deadline to go out (a peer that
    // has gone is not waited for). The descriptor is closed in any case;
    // with `closeDevice` the device as well, else what came stays readable.
    void endInOrder(const QDeadlineTimer &deadline, bool closeDevice);
    // Ends the connection with a reset, dropping the `unwritten` bytes and
    // what the system holds unsent, which it counts.
    void cut(qint64 unwritten);
    // ": " and the reason the connection ended.
    QString endReason() const;
    // Bytes the system holds for the peer, not yet sent.
    qint64 heldBySystem() const;
    // The descriptor a stop of the server makes readable, or -1.
    int stopHandle() const;
    void releaseFromServer();

    // Set by the server that accepted the socket.
    std::shared_ptr<ConnectionWatch> serverWatch;
    // What the socket gets in slices (shared by copies, which act on the
    // same socket).
    std::shared_ptr<WriteQueue> writeQueue;
    // The connection's end (shared by copies as well, and by what Qt
    // reports through its signals).
    std::shared_ptr<ConnectionEnd> end;
    friend class XServer;
    bool writeBytes(const QByteArray &bytes, const char *failure);
};

} // namespace qel
