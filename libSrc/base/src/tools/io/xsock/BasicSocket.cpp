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

// The time left until the deadline for a wait of Qt's or poll(): -1 for
// none, never below 0.
int remainingMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), INT_MAX));
}

// A TLS socket's inner plain socket, which holds the encrypted bytes.
QTcpSocket *plainLayer(const QTcpSocket *socket)
{
    return socket->findChild<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
}

// Turns what Qt reports of the connection's end into the event of the
// record: the one place that reads Qt's error codes and state. Qt empties
// its write buffers right after it says so, so what it held, with what the
// queue still had for it, is counted here. `error` is -1 for a change of
// state without an error.
void recordQtEnd(QTcpSocket *socket, const WriteQueue &queue, ConnectionEnd &end, bool carriesOurs, int error)
{
    // A wait of Qt's that ran out of time ends nothing.
    if (end.over() || error == QAbstractSocket::SocketTimeoutError)
        return;
    auto *tls = qobject_cast<QSslSocket *>(socket);
    if (tls != nullptr && error == QAbstractSocket::RemoteHostClosedError) {
        // The TLS layer read the peer's close_notify: the connection itself
        // stands, as after a FIN (the plain layer names its own end).
        const QTcpSocket *inner = plainLayer(socket);
        if (inner != nullptr && inner->state() == QAbstractSocket::ConnectedState
            && inner->error() != QAbstractSocket::RemoteHostClosedError) {
            end.advance(ConnectionEnd::Event::PeerCloseNotify);
            return;
        }
    }
    if (error < 0 && socket->state() != QAbstractSocket::UnconnectedState)
        return;
    // A TLS layer's own messages (its handshake, its session tickets) are
    // no bytes the socket was given: its encrypted bytes count once it has
    // taken some of those. It keeps its clear bytes past the end.
    qint64 dropped = queue.size() + socket->bytesToWrite();
    if (tls != nullptr && carriesOurs)
        dropped += tls->encryptedBytesToWrite();
    // Qt reads the peer's end (or a reset, which it names the same) as the
    // end of the whole connection.
    const bool peerEnd = error < 0 || error == QAbstractSocket::RemoteHostClosedError;
    end.advance(peerEnd ? ConnectionEnd::Event::QtEnded : ConnectionEnd::Event::PeerGone, dropped);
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
    end = std::make_shared<ConnectionEnd>();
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
    auto carriesOurs = std::make_shared<bool>(!isTls);
    if (isTls)
        QObject::connect(
            sock, &QIODevice::bytesWritten, sock, [carriesOurs](qint64) { *carriesOurs = true; }, Qt::DirectConnection);
    // What Qt reports of the end: a failed write names its error while the
    // socket still holds the bytes it then drops; a read that meets the
    // end says the state changed while Qt's plain socket (a TLS socket's
    // inner one) still holds them.
    QObject::connect(
        sock, &QAbstractSocket::errorOccurred, sock,
        [socket = sock, queue = writeQueue, record = end, carriesOurs](QAbstractSocket::SocketError error) {
            recordQtEnd(socket, *queue, *record, *carriesOurs, int(error));
        },
        Qt::DirectConnection);
    QObject::connect(
        sock, &QAbstractSocket::stateChanged, sock,
        [socket = sock, queue = writeQueue, record = end, carriesOurs](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                recordQtEnd(socket, *queue, *record, *carriesOurs, -1);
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
    *end = ConnectionEnd();
    writeQueue->clear();
    sock->connectToHost(address, port, QIODevice::ReadWrite);
}

bool BasicSocket::waitForConnected(int ms)
{
    takeOver();
    return sock->waitForConnected(ms);
}

ConnectionEnd BasicSocket::connectionEnd() const
{
    return *end;
}

bool BasicSocket::canRead(int ms)
{
    takeOver();
    const QDeadlineTimer deadline = ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
    return drive(deadline, true) == WaitEnd::Arrived;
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

int BasicSocket::stopHandle() const
{
    return serverWatch ? serverWatch->stopHandle() : -1;
}

bool BasicSocket::noteStop()
{
    if (!end->stopped() && serverWatch && serverWatch->connectionsStopped())
        end->advance(ConnectionEnd::Event::Stopped);
    return end->stopped();
}

BasicSocket::WaitEnd BasicSocket::drive(const QDeadlineTimer &deadline, bool reading)
{
    // Qt's own read waits read whatever has come, the end of the peer's
    // stream included, which Qt takes for a full close: it drops what it
    // still has to write and releases the descriptor. A peer that only
    // ended its sending still reads, so this wait leaves the end in the
    // system and notes it in the record; what came before it is taken in at
    // once, so an answer the peer sent before its end is read while the
    // request still goes out. QSslSocket's read wait also encrypts only what
    // its layer holds when the wait begins, and the queue gives the layer
    // one slice at a time: the rest would wait for an event loop or a write
    // call, which a thread waiting for the answer to its own request never
    // makes. So this wait watches the connection both ways itself.
    auto *tls = qobject_cast<QSslSocket *>(sock);
    const qint64 before = sock->bytesAvailable();
    const auto arrived = [&] { return reading && sock->bytesAvailable() > before; };
    for (bool wrote = true;;) {
        if (arrived())
            return WaitEnd::Arrived;
        if (noteStop() && !end->over())
            endAtStop();
        // What came before the end is read first.
        if (end->over())
            return arrived() ? WaitEnd::Arrived : WaitEnd::Ended;
        if (sock->state() != QAbstractSocket::ConnectedState) {
            // Not connected yet (a client that did not wait for it), or never.
            if (sock->state() == QAbstractSocket::UnconnectedState
                || !sock->waitForConnected(remainingMs(deadline)))
                return sock->state() == QAbstractSocket::UnconnectedState ? WaitEnd::Ended : WaitEnd::Expired;
            continue;
        }
        if (tls != nullptr && tls->mode() != QSslSocket::UnencryptedMode && !tls->isEncrypted()) {
            // The handshake first; a stop wakes it, as the reading side ends.
            if (!tls->waitForEncrypted(remainingMs(deadline)))
                return end->over() || tls->state() != QAbstractSocket::ConnectedState ? WaitEnd::Ended
                                                                                      : WaitEnd::Expired;
            continue;
        }
        const qint64 unwritten = unwrittenBytes();
        if (unwritten > 0)
            writeNow(deadline);
        const qint64 left = unwrittenBytes();
        wrote = left < unwritten;
        if (arrived())
            return WaitEnd::Arrived;
        if (end->over())
            return WaitEnd::Ended;
        if (left == 0) {
            end->advance(ConnectionEnd::Event::WrittenOut);
            if (!reading)
                return WaitEnd::Written;
            if (end->peer() != ConnectionEnd::Peer::Sending)
                return WaitEnd::Ended;
        }
        // One round more once the limit has passed, for what came meanwhile.
        const bool last = deadline.hasExpired();
        // A layer that took no bytes although the system had room waits for
        // the peer or the limit, not in a cycle.
        short events = left > 0 && (wrote || systemFull()) ? short(POLLOUT) : short(0);
        if (end->peer() == ConnectionEnd::Peer::Sending)
            events |= short(POLLIN | POLLRDHUP);
        pollfd watched[2] = {{int(sock->socketDescriptor()), events, 0}, {stopHandle(), POLLIN, 0}};
        const int ready = ::poll(watched, watched[1].fd >= 0 ? 2 : 1, last ? 0 : remainingMs(deadline));
        if (ready < 0 && errno != EINTR) {
            noteBroken(POLLERR);
            return WaitEnd::Ended;
        }
        const short revents = ready > 0 ? watched[0].revents : short(0);
        // What came before an end is the caller's first.
        if ((revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0)
            takeInHeld();
        if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            if (!noteStop())
                noteBroken(revents);
        } else if ((revents & POLLRDHUP) != 0 && heldForReading() == 0 && !noteStop()) {
            // The end of the peer's stream, behind what it sent: it sends
            // nothing more (a stop ends the reading side the same way).
            end->advance(ConnectionEnd::Event::PeerFin);
        }
        if (last) {
            if (arrived())
                return WaitEnd::Arrived;
            return end->over() ? WaitEnd::Ended : WaitEnd::Expired;
        }
    }
}

void BasicSocket::noteBroken(short revents)
{
    // Bytes still to take in come first, in the next round.
    if (heldForReading() > 0)
        return;
    // Both ways shut without an error: our sending side by another hand,
    // the other by the peer's FIN.
    tcp_info info{};
    socklen_t size = sizeof info;
    const bool closed = ::getsockopt(int(sock->socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || info.tcpi_state == TCP_CLOSE;
    if ((revents & (POLLERR | POLLNVAL)) == 0 && !closed) {
        end->advance(ConnectionEnd::Event::PeerFin);
        return;
    }
    // Qt reads the error and names it (its text is the reason), and what it
    // reports is the record's event: it takes a reset for the peer's end,
    // as it takes the FIN. What it does not report is a peer gone.
    sock->waitForReadyRead(0);
    end->advance(ConnectionEnd::Event::PeerGone, unwrittenBytes());
    if (sock->state() != QAbstractSocket::UnconnectedState)
        sock->abort();
    writeQueue->clear();
    releaseFromServer();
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
        if (QTcpSocket *inner = plainLayer(sock))
            reader = inner;
    }
    reader->waitForReadyRead(0);
}

bool BasicSocket::canWrite(int ms)
{
    takeOver();
    return writeOut(ms) == 0 && end->ours() != ConnectionEnd::Ours::Cut;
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
    // An ended side writes nothing more: its end counted what it dropped.
    if (end->over())
        return 0;
    return (sock->isOpen() ? socketUnwritten() : 0) + writeQueue->size();
}

bool BasicSocket::feedQueue()
{
    return !end->over() && writeQueue->feed();
}

qint64 BasicSocket::writeOut(int ms)
{
    // Only writes: an accepted socket has no event loop to send the rest,
    // and a peer that ended its sending still reads.
    drive(QDeadlineTimer(std::max(ms, 0)), false);
    return unwrittenBytes();
}

bool BasicSocket::serverStopped() const
{
    return end->stopped() || (serverWatch && serverWatch->listeningStopped());
}

QString BasicSocket::endReason() const
{
    if (end->stopped())
        return QStringLiteral(": the server stopped");
    if (end->peer() == ConnectionEnd::Peer::Gone || end->ours() == ConnectionEnd::Ours::Cut)
        return QStringLiteral(": ") + sock->errorString();
    if (end->peer() == ConnectionEnd::Peer::Ended)
        return QStringLiteral(": the peer closed the connection");
    return QString();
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

void BasicSocket::cut(qint64 unwritten)
{
    const qintptr handle = sock->socketDescriptor();
    // The server's duplicate of the descriptor would keep the connection
    // open, sending what the system holds, until it is released too.
    releaseFromServer();
    // What the system holds unsent is dropped too, counted just before the
    // reset, which follows at once: a peer that reads meanwhile lets the
    // system send more, which it would count as lost as well.
    const qint64 dropped = unwritten + heldBySystem();
    if (handle >= 0) {
        // Without a linger time a close sends a reset instead of keeping the
        // bytes the system holds for a peer that may never take them.
        const struct linger noLinger = {1, 0};
        ::setsockopt(int(handle), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
        // Resets the connection now, while Qt keeps the descriptor.
        sockaddr none{};
        none.sa_family = AF_UNSPEC;
        ::connect(int(handle), &none, sizeof none);
    }
    end->advance(ConnectionEnd::Event::Cut, dropped);
    sock->abort();
    // Qt leaves a connection that has already ended open as a device.
    if (sock->isOpen())
        sock->close();
    writeQueue->clear();
}

void BasicSocket::endAtStop()
{
    const qint64 left = unwrittenBytes();
    if (left == 0) {
        // No time for the system's queue: a stop ends at once.
        endInOrder(QDeadlineTimer(0), false);
    } else {
        cut(left);
    }
}

void BasicSocket::tellLoss(const char *who, const char *what)
{
    const qint64 untold = end->untold();
    if (untold <= 0)
        return;
    logWarn("$, $ bytes not written$$", who, untold, what, endReason());
    end->told();
}

bool BasicSocket::flushWrite(int ms)
{
    takeOver();
    // A connection that has ended, or a socket never connected, has nothing
    // to wait for (Qt would warn on every call).
    if (end->over() || !sock->isOpen()) {
        tellLoss("BasicSocket::flushWrite", "");
        return false;
    }
    const qint64 left = writeOut(ms);
    if (end->ours() == ConnectionEnd::Ours::Cut) {
        tellLoss("BasicSocket::flushWrite", "");
        return false;
    }
    if (left == 0)
        return true;
    // Only a connection that still stands ran out of time.
    logWarn("BasicSocket::flushWrite, $ bytes not written within $ ms", left, ms);
    return false;
}

void BasicSocket::close(int ms)
{
    takeOver();
    finish(ms, "BasicSocket::close", false);
    releaseFromServer();
}

void BasicSocket::finish(int ms, const char *who, bool destroyed)
{
    if (!end->over() && sock->isOpen()) {
        const QDeadlineTimer deadline(std::max(ms, 0));
        const qint64 left = ms > 0 ? writeOut(ms) : unwrittenBytes();
        if (noteStop() && !end->over())
            endAtStop();
        if (!end->over()) {
            if (left == 0) {
                endInOrder(deadline, true);
                return;
            }
            // A close would wait for the event loop to write them, and a
            // socket without one would stay half open: the peer sees the end
            // now.
            cut(left);
            if (destroyed)
                logWarn("$, $ bytes not written are dropped", who, end->untold());
            else
                logWarn("$, $ bytes not written within $ ms are dropped", who, end->untold(), std::max(ms, 0));
            end->told();
            return;
        }
    }
    // Ended before: by the peer, by Qt or by a stop. What it dropped and no
    // call has said is said now.
    tellLoss(who, " are dropped");
    if (sock->isOpen())
        sock->close();
}

void BasicSocket::awaitSent(const QDeadlineTimer &deadline)
{
    const int fd = int(sock->socketDescriptor());
    // The system says it has room once nothing is left unsent.
    const int unsentMark = 1;
    if (deadline.hasExpired() || ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsentMark, sizeof unsentMark) != 0)
        return;
    for (;;) {
        pollfd watched[2] = {{fd, short(POLLOUT | POLLIN | POLLRDHUP), 0}, {stopHandle(), POLLIN, 0}};
        const int ready = ::poll(watched, watched[1].fd >= 0 ? 2 : 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // Sent, the limit passed, a stop, or the connection's end: a peer
        // that has gone takes nothing more.
        if (ready <= 0 || watched[1].revents != 0
            || (watched[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) != 0)
            break;
        takeInHeld();
    }
    // Later writes (close_notify) go out as ever: 0 is the system's setting.
    const int systemMark = 0;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &systemMark, sizeof systemMark);
    takeInHeld();
}

void BasicSocket::endInOrder(const QDeadlineTimer &deadline, bool closeDevice)
{
    takeOver();
    auto *tls = qobject_cast<QSslSocket *>(sock);
    // From here on nothing Qt reports is a loss.
    end->advance(ConnectionEnd::Event::Closed);
    // A TLS connection whose handshake never ended carried no data.
    if (sock->state() == QAbstractSocket::ConnectedState && (tls == nullptr || tls->isEncrypted())) {
        // A peer that sent what nobody read (a TLS server's session tickets)
        // would otherwise lose the tail still queued in the system, and so
        // would one whose bytes come after the close: the system sends the
        // rest first, taking in what comes meanwhile, within the limit.
        takeInHeld();
        awaitSent(deadline);
        // Qt's TLS layer sends no close_notify once it has read the peer's.
        if (tls != nullptr && tls->state() == QAbstractSocket::ConnectedState && !end->peerSentCloseNotify()) {
            // Qt queues close_notify and ends the TCP connection once it is
            // written; it writes only in an event loop or a wait.
            tls->disconnectFromHost();
            tls->flush();
            if (tls->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
                tls->waitForDisconnected(remainingMs(deadline));
            // The system keeps what it holds for the peer; only the
            // close_notify that did not fit is dropped, and Qt would keep
            // the descriptor for it.
            if (tls->state() != QAbstractSocket::UnconnectedState)
                tls->abort();
        }
    }
    // A close closes the device; an end in a wait leaves what came readable.
    if (closeDevice && sock->isOpen())
        sock->close();
    else if (!closeDevice && sock->state() != QAbstractSocket::UnconnectedState)
        sock->disconnectFromHost();
    // The server's duplicate would keep the connection open.
    releaseFromServer();
}

void BasicSocket::releaseFromServer()
{
    if (serverWatch)
        serverWatch->release(sock);
    serverWatch.reset();
}

void BasicSocket::endAsDestroyed(const char *where)
{
    takeOver();
    finish(0, where, true);
    releaseFromServer();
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
    // Nothing is taken once our side has ended or the server stopped: it
    // could never go out. Before the connection stands Qt keeps the bytes.
    if (!end->carries()) {
        taken = false;
    } else if (sock->isWritable() && (isSSL() || sock->state() == QAbstractSocket::ConnectedState)) {
        writeQueue->append(bytes);
        end->advance(ConnectionEnd::Event::Queued);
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
