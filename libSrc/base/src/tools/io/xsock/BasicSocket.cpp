#include "qel/BasicSocket.h"

#include "ConnectionWatch.h"
#include "WriteQueue.h"

#include "qel/HttpHeader.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XSocket.h"
#include "qel/XSocketSSL.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace qel {

XAtomic<bool> BasicSocket::atomicFlagDebug(false);

namespace {

constexpr int FLUSH_WRITE_MS = 30000;

int clampMs(std::uint64_t ms)
{
    return int(std::min<std::uint64_t>(ms, INT_MAX));
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

// The unwritten bytes that Qt's plain socket drops at the connection's end:
// a TLS socket keeps its encrypted ones in its inner plain socket, and its
// clear ones past the end.
qint64 droppedByQtAtEnd(const QTcpSocket *socket)
{
    if (const auto *tls = qobject_cast<const QSslSocket *>(socket))
        return tls->encryptedBytesToWrite();
    return socket->bytesToWrite();
}

} // namespace

QString getIPFromHost(const QHostAddress &address)
{
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        const bool mapped = std::all_of(v6.c, v6.c + 10, [](quint8 b) { return b == 0; }) && v6.c[10] == 0xff
            && v6.c[11] == 0xff;
        if (!mapped)
            return address.toString();
        return QHostAddress(quint32(v6.c[12]) << 24 | quint32(v6.c[13]) << 16 | quint32(v6.c[14]) << 8 | v6.c[15])
            .toString();
    }
    return address.toString();
}

BasicSocket::BasicSocket(QTcpSocket *socket)
    : sock(socket)
    , atomicFlagFlush(false)
{
    if (sock == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "sock == NULL");
    writeQueue = std::make_shared<WriteQueue>(sock);
    const bool isTls = qobject_cast<QSslSocket *>(sock) != nullptr;
    // A socket that an event loop drives, or a plain one in a wait of Qt's,
    // takes its next slice when the last one left; the other waits feed it
    // themselves.
    if (auto *tls = qobject_cast<QSslSocket *>(sock)) {
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, [queue = writeQueue](qint64) { queue->feed(); });
    } else {
        QObject::connect(
            sock, &QAbstractSocket::bytesWritten, sock, [queue = writeQueue](qint64) { queue->feed(); },
            Qt::DirectConnection);
    }
    // Qt's plain socket (a TLS socket's inner one, with the encrypted bytes)
    // empties its write buffer once the connection has ended (the peer's
    // end seen by a read wait included), which would leave nothing to
    // count. It still holds the bytes when it says so, the TLS socket
    // passing it on at once.
    droppedAtEnd = std::make_shared<qint64>(0);
    // A TLS layer's own messages (its handshake, its session tickets) are no
    // bytes the socket was given: its encrypted bytes count once it has
    // taken some of those.
    auto carriesOurs = std::make_shared<bool>(!isTls);
    if (isTls)
        QObject::connect(
            sock, &QIODevice::bytesWritten, sock, [carriesOurs](qint64) { *carriesOurs = true; }, Qt::DirectConnection);
    QObject::connect(
        sock, &QAbstractSocket::stateChanged, sock,
        [socket = sock, dropped = droppedAtEnd, carriesOurs](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState && *carriesOurs && droppedByQtAtEnd(socket) > 0)
                *dropped = droppedByQtAtEnd(socket);
        },
        Qt::DirectConnection);
    // A write that fails aborts the socket, which empties the buffer before
    // it says that its state changed; it still holds the bytes when it names
    // the error. Only a wait's time-out leaves the connection standing.
    QObject::connect(
        sock, &QAbstractSocket::errorOccurred, sock,
        [socket = sock, dropped = droppedAtEnd, carriesOurs](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError && *carriesOurs && droppedByQtAtEnd(socket) > 0)
                *dropped = droppedByQtAtEnd(socket);
        },
        Qt::DirectConnection);
    logDebug("BasicSocket::BasicSocket");
}

BasicSocket::~BasicSocket()
{
    releaseFromServer();
    logDebug("BasicSocket::~BasicSocket");
}

void BasicSocket::connectToHostEncrypted(const QString &, std::uint16_t)
{
    logWarn("BasicSocket::connectToHostEncrypted - forbidden call !");
}

BasicSocket *BasicSocket::connectToHost(const QString &host, std::uint16_t port, bool ssl, std::uint64_t timeoutMs)
{
    if (atomicFlagDebug)
        logDebug("BasicSocket::connectToHost, try to connect $:$, ssl:$, timeout:$", host, port, boolText(ssl),
                 format1000(std::int64_t(std::min<std::uint64_t>(timeoutMs, INT64_MAX))));
    const QHostInfo info = QHostInfo::fromName(host);
    const QList<QHostAddress> addresses = info.addresses();
    const QHostAddress address = addresses.isEmpty() ? QHostAddress() : addresses.first();
    if (address.isNull()) {
        logError("BasicSocket::connectToHost, cannot resolve '$'", host);
        return nullptr;
    }

    const QDeadlineTimer deadline(qint64(std::min<std::uint64_t>(timeoutMs, INT64_MAX)));
    BasicSocket *socket = nullptr;
    if (ssl) {
        socket = new XSocketSSL();
        socket->connectToHostEncrypted(host, port);
    } else {
        socket = new XSocket();
        logTest("normal sock, host '$'", address.toString());
        socket->connectToTheHost(address, port);
    }

    if (!socket->waitForConnected(clampMs(timeoutMs))) {
        if (socket->sock->error() == QAbstractSocket::ConnectionRefusedError)
            logError("BasicSocket::connectToHost, CONNECTION REFUSED");
        else
            logError("BasicSocket::connectToHost, socket $:$ not open - timout: $ ms reached, err:$, '$'", host, port,
                     format1000(std::int64_t(std::min<std::uint64_t>(timeoutMs, INT64_MAX))),
                     int(socket->sock->error()), socket->errorString());
        delete socket;
        return nullptr;
    }

    // The peer is trusted only once its certificate passed the check, so the
    // handshake is part of the connection and of its time-out.
    if (ssl) {
        auto *tls = static_cast<XSocketSSL *>(socket);
        if (!tls->waitForEncrypted(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            QStringList problems;
            for (const QSslError &e : tls->sslHandshakeErrors())
                problems << e.errorString();
            logError("BasicSocket::connectToHost, TLS handshake with $:$ failed: '$' $", host, port,
                     socket->errorString(), problems.join(QStringLiteral("; ")));
            delete socket;
            return nullptr;
        }
    }

    if (socket->isOpen())
        logInfo("BasicSocket::connectToHost, socket $:$ open", host, port);
    else
        logError("BasicSocket::connectToHost, socket $:$ not open", host, port);
    return socket;
}

BasicSocket *BasicSocket::connectToHost(const QUrl &url, std::uint64_t timeoutMs)
{
    if (!url.isValid()) {
        logWarn("BasicSocket::connectToHost, url is not valid !");
        return nullptr;
    }
    const QString scheme = url.scheme();
    int port = url.port();
    if (port < 0) {
        if (scheme == QLatin1String("http"))
            port = 80;
        else if (scheme == QLatin1String("https"))
            port = 443;
    }
    if (port < 0) {
        logWarn("BasicSocket::connectToHost, port '$'", port);
        return nullptr;
    }
    return connectToHost(url.host(QUrl::FullyDecoded), std::uint16_t(port), scheme == QLatin1String("https"),
                         timeoutMs);
}

bool BasicSocket::valid(const BasicSocket *socket)
{
    return socket != nullptr && socket->isOpen();
}

void BasicSocket::takeOver()
{
    // An accepted socket belongs to no thread. The first thread that drives
    // it takes it, so that the signals between a TLS socket and its inner
    // plain socket are delivered directly on that thread instead of being
    // queued to no thread at all (and lost).
    if (sock->thread() == nullptr)
        sock->moveToThread(QThread::currentThread());
}

void BasicSocket::connectToTheHost(const QHostAddress &address, std::uint16_t port)
{
    lossTold = 0;
    *droppedAtEnd = 0;
    sock->connectToHost(address, port, QIODevice::ReadWrite);
}

bool BasicSocket::waitForConnected(int ms)
{
    takeOver();
    return sock->waitForConnected(ms);
}

bool BasicSocket::canRead(int ms)
{
    takeOver();
    // With nothing left to write, the end of the peer's stream costs nothing.
    if (unwrittenBytes() == 0)
        return sock->waitForReadyRead(ms);
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
    return writeWhileWatching(deadline, true) == WaitEnd::Arrived;
}

bool BasicSocket::flushRead(int ms)
{
    return canRead(ms);
}

bool BasicSocket::systemFull() const
{
    // A TLS socket keeps the encrypted bytes in its inner plain socket.
    if (const auto *tls = qobject_cast<const QSslSocket *>(sock))
        return tls->encryptedBytesToWrite() > 0;
    return sock->bytesToWrite() > 0;
}

void BasicSocket::writeNow(const QDeadlineTimer &deadline)
{
    // Encrypts what a TLS layer holds and writes what the system takes now.
    // The slice that the write hands over as it goes is encrypted in the
    // next round, at once while the system takes all; a peer that reads as
    // fast as it comes would keep this going for the whole queue, so the
    // limit ends it too, and so do bytes that came meanwhile: the wait takes
    // them in at once.
    for (qint64 unwritten = unwrittenBytes();;) {
        feedQueue();
        writeQueue->pause(true);
        sock->flush();
        writeQueue->pause(false);
        const qint64 now = unwrittenBytes();
        if (now == 0 || now >= unwritten || systemFull() || deadline.hasExpired() || heldForReading() > 0)
            return;
        unwritten = now;
    }
}

BasicSocket::WaitEnd BasicSocket::writeWhileWatching(const QDeadlineTimer &deadline, bool reading)
{
    // Qt's own waits read whatever has come, the end of the peer's stream
    // included, which Qt takes for a full close: it drops what it still has
    // to write and releases the descriptor. A peer that only shut down its
    // sending side still reads, so the end is left in the system, unread,
    // until nothing is left to write; what came before it is taken in at
    // once, so an answer the peer sent before its end is read while the
    // request still goes out. QSslSocket's read wait also encrypts
    // only what its layer holds when the wait begins, and the queue gives the
    // layer one slice at a time: the rest would wait for an event loop or a
    // write call, which a thread waiting for the answer to its own request
    // never makes. So this wait watches the connection both ways itself.
    auto *tls = qobject_cast<QSslSocket *>(sock);
    if (tls != nullptr && tls->mode() != QSslSocket::UnencryptedMode && !tls->isEncrypted()
        && !tls->waitForEncrypted(int(deadline.remainingTime())))
        return sock->state() == QAbstractSocket::ConnectedState ? WaitEnd::Expired : WaitEnd::Ended;
    const qint64 before = sock->bytesAvailable();
    bool peerEnded = false;
    bool wrote = true;
    for (;;) {
        // What the last round took in is the caller's at once.
        if (reading && sock->bytesAvailable() > before)
            return WaitEnd::Arrived;
        const qint64 unwritten = unwrittenBytes();
        writeNow(deadline);
        const qint64 left = unwrittenBytes();
        wrote = left < unwritten;
        if (reading && sock->bytesAvailable() > before)
            return WaitEnd::Arrived;
        if (sock->state() != QAbstractSocket::ConnectedState)
            return WaitEnd::Ended;
        if (left == 0) {
            if (!reading)
                return WaitEnd::Written;
            // Nothing is left to lose: Qt may take the end now.
            if (sock->waitForReadyRead(int(deadline.remainingTime())) || sock->bytesAvailable() > before)
                return WaitEnd::Arrived;
            return sock->state() == QAbstractSocket::ConnectedState ? WaitEnd::Expired : WaitEnd::Ended;
        }
        if (deadline.hasExpired())
            return WaitEnd::Expired;
        // A layer that took no bytes although the system had room waits for
        // the peer or the limit, not in a cycle.
        short events = wrote || systemFull() ? short(POLLOUT) : short(0);
        if (!peerEnded)
            events |= short(POLLIN | POLLRDHUP);
        pollfd watched{int(sock->socketDescriptor()), events, 0};
        const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno != EINTR)
            return WaitEnd::Ended;
        if (ready <= 0)
            continue;
        if ((watched.revents & POLLNVAL) != 0)
            return WaitEnd::Ended;
        // A reset, or an end both ways, is the connection's end: Qt takes it.
        const bool broken = (watched.revents & (POLLERR | POLLHUP)) != 0;
        // The peer sends nothing more.
        const bool ended = !broken && (watched.revents & POLLRDHUP) != 0;
        if (ended)
            peerEnded = true;
        if (broken)
            sock->waitForReadyRead(0);
        else if ((watched.revents & (POLLIN | POLLRDHUP)) != 0)
            takeInHeld();
    }
}

qint64 BasicSocket::heldForReading() const
{
    int bytes = 0;
    return ::ioctl(int(sock->socketDescriptor()), FIONREAD, &bytes) == 0 ? bytes : 0;
}

void BasicSocket::takeInHeld()
{
    if (heldForReading() <= 0)
        return;
    // Qt's plain read takes exactly what the system holds. QSslSocket's own
    // read wait reads again until it has decrypted new bytes, and meets the
    // end when the bytes held were no whole record of data (a session
    // ticket); its inner plain socket reads once, and the layer decrypts
    // what that read took (a record the peer sent before its end is whole).
    QTcpSocket *reader = sock;
    if (qobject_cast<QSslSocket *>(sock) != nullptr) {
        if (auto *inner = sock->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly))
            reader = inner;
    }
    reader->waitForReadyRead(0);
}

bool BasicSocket::canWrite(int ms)
{
    takeOver();
    return writeOut(ms) == 0;
}

qint64 BasicSocket::socketUnwritten() const
{
    qint64 left = sock->bytesToWrite();
    // A TLS socket keeps the encrypted bytes in its inner plain socket.
    if (const auto *tls = qobject_cast<const QSslSocket *>(sock))
        left += tls->encryptedBytesToWrite();
    return left;
}

qint64 BasicSocket::unwrittenBytes() const
{
    // A failed write closes the device: it holds nothing it could write.
    const bool open = sock->isOpen();
    const qint64 held = open ? socketUnwritten() : 0;
    // Bytes Qt dropped at the end count only once it holds none of them.
    const qint64 dropped = !open || droppedByQtAtEnd(sock) == 0 ? *droppedAtEnd : 0;
    return held + dropped + writeQueue->size();
}

bool BasicSocket::feedQueue()
{
    return writeQueue->feed();
}

qint64 BasicSocket::writeOut(int ms)
{
    // Only writes: an accepted socket has no event loop to send the rest,
    // and a peer that shut down its sending side still reads.
    writeWhileWatching(QDeadlineTimer(std::max(ms, 0)), false);
    return unwrittenBytes();
}

bool BasicSocket::serverStopped() const
{
    return serverWatch && serverWatch->listeningStopped();
}

QString BasicSocket::endReason() const
{
    if (sock->state() == QAbstractSocket::ConnectedState)
        return QString();
    // Qt takes the shutdown of a stop for the peer's close.
    if (serverStopped())
        return QStringLiteral(": the server stopped");
    return QStringLiteral(": ") + sock->errorString();
}

qint64 BasicSocket::heldBySystem() const
{
    // Bytes sent but not yet acknowledged may have reached the peer, which
    // acknowledges late, and its reads take them after a reset as well.
    const qintptr handle = sock->socketDescriptor();
    int unsent = 0;
    if (handle < 0 || ::ioctl(int(handle), SIOCOUTQNSD, &unsent) != 0)
        return 0;
    return unsent;
}

void BasicSocket::resetConnection()
{
    // Without a linger time the system sends a reset instead of keeping the
    // bytes it holds for a peer that may never take them.
    const qintptr handle = sock->socketDescriptor();
    if (handle >= 0) {
        const struct linger none = {1, 0};
        ::setsockopt(int(handle), SOL_SOCKET, SO_LINGER, &none, sizeof none);
    }
    // The server's duplicate of the descriptor would keep the connection
    // open, sending what the system holds, until it is released too.
    releaseFromServer();
    sock->abort();
    // Qt leaves a connection that has already ended open as a device.
    if (sock->isOpen())
        sock->close();
    writeQueue->clear();
    *droppedAtEnd = 0;
}

bool BasicSocket::flushWrite(int ms)
{
    takeOver();
    // A socket whose peer has gone is still open as a device but has nothing
    // to wait for (Qt would warn on every call).
    if (!sock->isOpen() || sock->state() != QAbstractSocket::ConnectedState) {
        const qint64 left = unwrittenBytes();
        if (untoldLoss(left) > 0) {
            logWarn("BasicSocket::flushWrite, $ bytes not written$", untoldLoss(left), endReason());
            lossTold = left;
        }
        return false;
    }
    const qint64 left = writeOut(ms);
    if (left == 0)
        return true;
    // Only a connection that still stands ran out of time; an ended one
    // names its end.
    if (sock->state() == QAbstractSocket::ConnectedState) {
        logWarn("BasicSocket::flushWrite, $ bytes not written within $ ms", left, ms);
    } else {
        logWarn("BasicSocket::flushWrite, $ bytes not written$", left, endReason());
        // A TLS socket still holds them (a plain one dropped them with its
        // failed write): the close that follows must not count them again.
        lossTold = left;
    }
    return false;
}

qint64 BasicSocket::untoldLoss(qint64 left) const
{
    if (sock->state() == QAbstractSocket::ConnectedState)
        return left;
    return std::max<qint64>(left - lossTold, 0);
}

void BasicSocket::close(int ms)
{
    takeOver();
    // A write that failed closed the device, not the count of its loss.
    if (!sock->isOpen() && unwrittenBytes() == 0)
        return;
    const QDeadlineTimer deadline(std::max(ms, 0));
    const qint64 left = ms > 0 ? writeOut(ms) : unwrittenBytes();
    if (left > 0) {
        const bool standing = sock->state() == QAbstractSocket::ConnectedState;
        const QString reason = endReason();
        // The reset also drops what the system holds unsent, counted just
        // before it: a peer that reads meanwhile lets the system send more.
        const qint64 dropped = untoldLoss(left) + heldBySystem();
        // A close would wait for the event loop to write them, and a socket
        // without one would stay half open: the peer sees the end now.
        resetConnection();
        if (standing)
            logWarn("BasicSocket::close, $ bytes not written within $ ms are dropped", dropped, std::max(ms, 0));
        else if (dropped > 0)
            logWarn("BasicSocket::close, $ bytes not written are dropped$", dropped, reason);
    } else {
        endInOrder(deadline);
    }
    releaseFromServer();
}

void BasicSocket::awaitSent(const QDeadlineTimer &deadline)
{
    const int fd = int(sock->socketDescriptor());
    // The system says it has room once nothing is left unsent.
    const int unsentMark = 1;
    if (deadline.hasExpired() || ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsentMark, sizeof unsentMark) != 0)
        return;
    for (;;) {
        pollfd watched{fd, short(POLLOUT | POLLIN | POLLRDHUP), 0};
        const int ready = ::poll(&watched, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Sent, the limit passed, or the connection's end: a peer that has
        // gone takes nothing more.
        if (ready <= 0 || (watched.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) != 0)
            break;
        takeInHeld();
    }
    // Later writes (close_notify) go out as ever: 0 is the system's setting.
    const int systemMark = 0;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &systemMark, sizeof systemMark);
    takeInHeld();
}

void BasicSocket::endInOrder(const QDeadlineTimer &deadline)
{
    takeOver();
    auto *tls = qobject_cast<QSslSocket *>(sock);
    // A TLS connection whose handshake never ended carried no data.
    if (sock->state() == QAbstractSocket::ConnectedState && (tls == nullptr || tls->isEncrypted())) {
        // A peer that sent what nobody read (a TLS server's session tickets)
        // would otherwise lose the tail still queued in the system, and so
        // would one whose bytes come after the close: the system sends the
        // rest first, taking in what comes meanwhile, within the limit.
        takeInHeld();
        awaitSent(deadline);
        if (tls != nullptr && tls->state() == QAbstractSocket::ConnectedState) {
            // Qt queues close_notify and ends the TCP connection once it is
            // written; it writes only in an event loop or a wait.
            tls->disconnectFromHost();
            tls->flush();
            if (tls->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
                tls->waitForDisconnected(int(deadline.remainingTime()));
            // The system keeps what it holds for the peer; only the
            // close_notify that did not fit is dropped, and Qt would keep
            // the descriptor for it.
            if (tls->state() != QAbstractSocket::UnconnectedState)
                tls->abort();
        }
    }
    if (sock->isOpen())
        sock->close();
}

void BasicSocket::releaseFromServer()
{
    if (serverWatch)
        serverWatch->release(sock);
    serverWatch.reset();
}

void BasicSocket::dropUnwritten(const char *where)
{
    // After close() the loss, if any, is told there.
    const qint64 left = unwrittenBytes();
    if (left > 0) {
        // Counted just before the reset, as in close().
        const qint64 dropped = untoldLoss(left) + heldBySystem();
        resetConnection();
        if (dropped > 0)
            logWarn("$, $ bytes not written are dropped", where, dropped);
    }
}

bool BasicSocket::isOpen() const
{
    return sock->isOpen();
}

QAbstractSocket::SocketState BasicSocket::state() const
{
    return sock->state();
}

QString BasicSocket::errorString() const
{
    return sock->errorString();
}

QHostAddress BasicSocket::localAddress() const
{
    return sock->localAddress();
}

QHostAddress BasicSocket::peerAddress() const
{
    return sock->peerAddress();
}

QString BasicSocket::ipLocal() const
{
    return getIPFromHost(localAddress());
}

QString BasicSocket::ipPeer() const
{
    return getIPFromHost(peerAddress());
}

bool BasicSocket::writeBytes(const QByteArray &bytes, const char *failure)
{
    takeOver();
    bool taken = false;
    // A plain socket takes nothing once its connection has ended (a TLS
    // one keeps it, and the loss is counted when it is written out).
    if (sock->isWritable() && (isSSL() || sock->state() == QAbstractSocket::ConnectedState)) {
        writeQueue->append(bytes);
        taken = feedQueue();
    } else {
        taken = sock->write(bytes) != -1;
    }
    if (!taken) {
        logError(failure);
        return false;
    }
    if (atomicFlagFlush && !flushWrite(FLUSH_WRITE_MS)) {
        logWarn("BasicSocket::sendString, flushWrite timeout or socket closed !");
        return false;
    }
    return true;
}

bool BasicSocket::sendString(const QString &text)
{
    return writeBytes(text.toLatin1(), "BasicSocket::sendString, sock->write failed !");
}

bool BasicSocket::sendStringCRLF(const QString &text)
{
    return writeBytes(text.toLatin1() + "\r\n", "BasicSocket::sendStringCRLF, sock->write failed !");
}

bool BasicSocket::sendHttpHeader(const HttpHeader *header)
{
    if (header == nullptr) {
        logError("BasicSocket::sendHttpHeader, httpHeader == nullptr");
        return false;
    }
    return sendString(header->toStringCRLF());
}

QString BasicSocket::receiveString(int maxLen)
{
    takeOver();
    // QIODevice::readLine(n) keeps one byte for a terminating zero.
    QByteArray bytes = sock->readLine(qint64(std::max(maxLen, 1)) + 1);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromLatin1(bytes);
}

} // namespace qel
