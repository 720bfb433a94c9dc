#include "Loopback.h"
#include "SocketTestKit.h"
#include "StrictPeer.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/BasicSocket.h"
#include "qel/ConnectionEnd.h"
#include "qel/HttpHeader.h"
#include "qel/XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using qel::BasicSocket;
using qel::ConnectionEnd;
using qel::XServer;
using namespace sockkit;

namespace {

using Event = ConnectionEnd::Event;
using Peer = ConnectionEnd::Peer;
using Ours = ConnectionEnd::Ours;

// The record alone: each event from the states it meets, as the table in
// its header gives it. A gone peer or an ended side is final, and a loss is
// counted once.
TEST(ConnectionEnd, EachEventMovesTheSidesAsTheTableSays)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<Event, qint64>> before;
        Event event;
        qint64 dropped;
        Peer peer;
        Ours ours;
        qint64 lost;
        bool carries;
        bool closeNotify;
    };
    const Row rows[] = {
        {"bytes queued", {}, Event::Queued, 0, Peer::Sending, Ours::Sending, 0, true, false},
        {"the queue out", {{Event::Queued, 0}}, Event::WrittenOut, 0, Peer::Sending, Ours::Written, 0, true, false},
        {"more bytes after the queue was out", {{Event::Queued, 0}, {Event::WrittenOut, 0}}, Event::Queued, 0,
            Peer::Sending, Ours::Sending, 0, true, false},
        {"the peer's FIN", {{Event::Queued, 0}}, Event::PeerFin, 0, Peer::Ended, Ours::Sending, 0, true, false},
        {"the peer's close_notify", {{Event::Queued, 0}}, Event::PeerCloseNotify, 0, Peer::Ended, Ours::Sending, 0,
            true, true},
        {"close_notify after the FIN", {{Event::PeerFin, 0}}, Event::PeerCloseNotify, 0, Peer::Ended, Ours::Sending, 0,
            true, true},
        {"a gone peer", {{Event::Queued, 0}}, Event::PeerGone, 100, Peer::Gone, Ours::Cut, 100, false, false},
        {"a gone peer after its FIN", {{Event::PeerFin, 0}}, Event::PeerGone, 100, Peer::Gone, Ours::Cut, 100, false,
            false},
        {"gone twice", {{Event::PeerGone, 100}}, Event::PeerGone, 50, Peer::Gone, Ours::Cut, 100, false, false},
        {"Qt's end with nothing held", {{Event::Queued, 0}}, Event::QtEnded, 0, Peer::Ended, Ours::Ended, 0, false,
            false},
        {"Qt's end with bytes held", {{Event::Queued, 0}}, Event::QtEnded, 70, Peer::Ended, Ours::Cut, 70, false,
            false},
        {"a stop", {{Event::Queued, 0}}, Event::Stopped, 0, Peer::Sending, Ours::Sending, 0, false, false},
        {"a close", {{Event::WrittenOut, 0}}, Event::Closed, 0, Peer::Sending, Ours::Ended, 0, false, false},
        {"a cut", {{Event::Queued, 0}}, Event::Cut, 10, Peer::Sending, Ours::Cut, 10, false, false},
        {"a cut after the close", {{Event::Closed, 0}}, Event::Cut, 10, Peer::Sending, Ours::Ended, 0, false, false},
        {"bytes queued after the close", {{Event::Closed, 0}}, Event::Queued, 0, Peer::Sending, Ours::Ended, 0, false,
            false},
        {"a gone peer after the cut", {{Event::Cut, 10}}, Event::PeerGone, 5, Peer::Sending, Ours::Cut, 10, false,
            false},
    };
    for (const Row &row : rows) {
        ConnectionEnd end;
        for (const auto &step : row.before)
            end.advance(step.first, step.second);
        end.advance(row.event, row.dropped);
        EXPECT_EQ(end.peer(), row.peer) << row.name;
        EXPECT_EQ(end.ours(), row.ours) << row.name;
        EXPECT_EQ(end.lost(), row.lost) << row.name;
        EXPECT_EQ(end.untold(), row.lost) << row.name;
        EXPECT_EQ(end.carries(), row.carries) << row.name;
        EXPECT_EQ(end.peerSentCloseNotify(), row.closeNotify) << row.name;
    }
    // A loss is said once, and an ended side takes no later one.
    ConnectionEnd end;
    end.advance(Event::QtEnded, 40);
    end.told();
    EXPECT_EQ(end.untold(), 0);
    end.advance(Event::PeerGone, 5);
    EXPECT_EQ(end.untold(), 0);
    EXPECT_EQ(end.lost(), 40);
}

// ---- Every end of a real connection ----------------------------------------
//
// Our socket on one end (a client, or a serving thread of XServer), a strict
// peer on the other (POSIX calls, or OpenSSL for TLS), and one row for each
// way the connection can end, plain and TLS.

enum class Way {
    // The peer reads a little of what we queued, ends its sending (its FIN,
    // or close_notify with or without the FIN) and reads on.
    PeerEndsWhileQueued,
    // The server stops while the peer is idle between requests.
    StopWhileIdle,
    // Our socket is destroyed once every byte reached the peer.
    DestroyedWithTheQueueOut,
    // Our socket is destroyed with much still queued and held.
    DestroyedWithBytesLeft,
    // close(0) while a line of the peer lies unread and the system still
    // holds what we wrote for the peer.
    CloseOverAnUnreadLine,
    // The peer resets the connection; our next write fails.
    ResetThenAWrite,
    // Qt's event loop meets the peer's end while bytes are queued.
    EventLoopMeetsThePeersEnd,
};

enum class PeerEnd { Fin, CloseNotifyAndFin, CloseNotifyAlone };

struct Row
{
    const char *name;
    bool tls;
    Way way;
    bool served = false; // our side is a serving thread (else a client)
    PeerEnd peerEnd = PeerEnd::Fin;
    int minor = 0; // served rows: the requests' HTTP/1.x
};

const Row rows[] = {
    {"plain client, the peer's FIN while queued", false, Way::PeerEndsWhileQueued},
    {"TLS client, the peer's close_notify and FIN while queued", true, Way::PeerEndsWhileQueued, false,
        PeerEnd::CloseNotifyAndFin},
    {"TLS client, the peer's close_notify alone while queued", true, Way::PeerEndsWhileQueued, false,
        PeerEnd::CloseNotifyAlone},
    {"plain serving thread, HTTP/1.1, the client's FIN while answered", false, Way::PeerEndsWhileQueued, true,
        PeerEnd::Fin, 1},
    {"TLS serving thread, HTTP/1.0, the client's close_notify and FIN while answered", true, Way::PeerEndsWhileQueued,
        true, PeerEnd::CloseNotifyAndFin, 0},
    {"TLS serving thread, HTTP/1.1, the client's close_notify and FIN while answered", true, Way::PeerEndsWhileQueued,
        true, PeerEnd::CloseNotifyAndFin, 1},
    {"TLS serving thread, HTTP/1.1, the client's close_notify alone while answered", true, Way::PeerEndsWhileQueued,
        true, PeerEnd::CloseNotifyAlone, 1},
    {"plain, stop() while the client is idle", false, Way::StopWhileIdle, true},
    {"TLS, stop() while the client is idle", true, Way::StopWhileIdle, true},
    {"plain, destroyed with the queue out", false, Way::DestroyedWithTheQueueOut},
    {"TLS, destroyed with the queue out", true, Way::DestroyedWithTheQueueOut},
    {"plain, destroyed with bytes left", false, Way::DestroyedWithBytesLeft},
    {"TLS, destroyed with bytes left", true, Way::DestroyedWithBytesLeft},
    {"plain, close(0) over an unread line", false, Way::CloseOverAnUnreadLine},
    {"TLS, close(0) over an unread line", true, Way::CloseOverAnUnreadLine},
    {"plain, a reset, then a write", false, Way::ResetThenAWrite},
    {"TLS, a reset, then a write", true, Way::ResetThenAWrite},
    {"plain, an event loop meets the peer's FIN", false, Way::EventLoopMeetsThePeersEnd},
    {"TLS, an event loop meets the peer's close_notify and FIN", true, Way::EventLoopMeetsThePeersEnd, false,
        PeerEnd::CloseNotifyAndFin},
};

// What the rows send: far more than tiny buffers hold, far less than a test
// would wait on.
constexpr int QUEUED = 256 * 1024;
constexpr int LARGE = 1 << 20;
// What the peer reads before it ends its sending.
constexpr int FIRST = 16 * 1024;
// A send buffer that takes all a row writes at once.
constexpr int ROOMY = 2 * LARGE;

// The bytes as the text the socket sends back as they are (NULs too).
QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

void setBuffer(int fd, int option, int size)
{
    ::setsockopt(fd, SOL_SOCKET, option, &size, sizeof size);
}

int descriptorOf(BasicSocket &socket)
{
    return int(socket.getSocket()->socketDescriptor());
}

// The lines of the socket classes that say a failure or a loss.
QStringList failures(kit::LogCapture &log)
{
    QStringList said;
    for (const QString &line : log.texts(qel::LOG_LEVEL_WARNING))
        if (line.startsWith("BasicSocket::") || line.startsWith("HttpHeader::") || line.startsWith("XSocket"))
            said << line;
    return said;
}

void endTheSending(StrictPeer &peer, PeerEnd how)
{
    if (how != PeerEnd::Fin)
        peer.sendCloseNotify();
    if (how != PeerEnd::CloseNotifyAlone)
        peer.shutdownSending();
}

// A client of ours connected to a strict peer that `script` drives on its
// own thread (with the peer's receive buffer set when above 0).
class ClientAndPeer
{
public:
    ClientAndPeer(const Row &row, int peerReceiveBuffer, std::function<void(StrictPeer &)> script)
        : listener(8, peerReceiveBuffer)
    {
        const bool tls = row.tls;
        peerThread = std::thread([this, tls, script = std::move(script)] {
            const int fd = listener.accept(kit::kHangGuardMs);
            if (fd < 0)
                return;
            StrictPeer peer(fd, tls, certificateFile("cert.pem"), certificateFile("key.pem"));
            if (peer.handshake())
                script(peer);
        });
        client.reset(BasicSocket::connectToHost("localhost", listener.port(), tls, kit::kHangGuardMs));
    }
    ~ClientAndPeer() { join(); }
    void join()
    {
        if (peerThread.joinable())
            peerThread.join();
    }

    loopback::Listener listener;
    std::unique_ptr<BasicSocket> client;

private:
    std::thread peerThread;
};

void peerEndsWhileQueued(const Row &row)
{
    const QByteArray body = loopback::pattern(QUEUED);
    QByteArray got;
    StrictPeer::End seen = StrictPeer::End::None;
    kit::LogCapture log;
    QElapsedTimer sinceTheEnd;
    std::atomic<bool> ended{false};
    const auto peerScript = [&](StrictPeer &peer) {
        got = peer.read(FIRST);
        endTheSending(peer, row.peerEnd);
        sinceTheEnd.start();
        ended = true;
        seen = peer.readToEnd(got);
    };
    qint64 toRead = -1;
    qint64 toFlush = -1;
    if (!row.served) {
        ClientAndPeer pair(row, TINY_BUFFER, peerScript);
        ASSERT_TRUE(pair.client) << row.name;
        setBuffer(descriptorOf(*pair.client), SO_SNDBUF, TINY_BUFFER);
        ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
        // The peer sends nothing before its end: the wait says the end once
        // every byte is out, long before its limit.
        EXPECT_FALSE(pair.client->canRead(kit::kHangGuardMs)) << row.name;
        toRead = ended ? sinceTheEnd.elapsed() : -1;
        EXPECT_TRUE(pair.client->flushWrite(kit::kHangGuardMs)) << row.name;
        toFlush = ended ? sinceTheEnd.elapsed() : -1;
        pair.client->close(kit::kHangGuardMs);
        pair.join();
    } else {
        std::promise<quint16> listening;
        std::future<quint16> listened = listening.get_future();
        std::atomic<int> nextRead{-1};
        std::thread serving = serveOne(row.tls, listening, nullptr, [&](BasicSocket &taken) {
            setBuffer(descriptorOf(taken), SO_SNDBUF, TINY_BUFFER);
            qel::HttpHeader request;
            if (!request.fromSocket(&taken, false))
                return;
            taken.sendString(latin1(body));
            if (row.minor == 1) {
                qel::HttpHeader next;
                nextRead = next.fromSocket(&taken, false) ? 1 : 0;
            }
            taken.close(kit::kHangGuardMs);
        });
        const quint16 port = awaited(listened, quint16(0));
        StrictPeer peer(loopback::connectTo(port, TINY_BUFFER), row.tls);
        EXPECT_TRUE(peer.handshake()) << row.name;
        EXPECT_TRUE(peer.write(QString("GET / HTTP/1.%1\r\nHost: x\r\n\r\n").arg(row.minor).toLatin1())) << row.name;
        peerScript(peer);
        serving.join();
        if (row.minor == 1) {
            EXPECT_EQ(nextRead, 0) << row.name;
            EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, "HttpHeader::fromSocket, the peer closed the connection"))
                << row.name << ":\n"
                << log.texts().join('\n').toStdString();
        }
    }
    if (!row.served)
        std::printf("%s: the wait said the end %lld ms, the flush its end %lld ms after the peer's end\n", row.name,
            static_cast<long long>(toRead), static_cast<long long>(toFlush));
    EXPECT_EQ(got.size(), body.size()) << row.name;
    EXPECT_TRUE(got == body) << row.name;
    // Qt's TLS layer sends no close_notify of ours after the peer's.
    EXPECT_EQ(seen, StrictPeer::End::Fin) << row.name << ": " << StrictPeer::name(seen);
    EXPECT_TRUE(failures(log).isEmpty()) << row.name << ":\n" << failures(log).join('\n').toStdString();
}

void stopWhileIdle(const Row &row)
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    kit::LogCapture log;
    std::promise<quint16> listening;
    std::future<quint16> listened = listening.get_future();
    std::atomic<XServer *> running{nullptr};
    std::atomic<int> requests{0};
    std::thread serving = serveOne(
        row.tls, listening, [&](XServer &server) { running = &server; },
        [&](BasicSocket &taken) {
            // A kept-alive connection: answers until a read fails.
            for (;;) {
                qel::HttpHeader request;
                if (!request.fromSocket(&taken, false))
                    break;
                ++requests;
                taken.sendString(latin1(answer));
            }
            taken.close(kit::kHangGuardMs);
        });
    const quint16 port = awaited(listened, quint16(0));
    StrictPeer peer(loopback::connectTo(port), row.tls);
    EXPECT_TRUE(peer.handshake()) << row.name;
    EXPECT_TRUE(peer.write("GET / HTTP/1.1\r\nHost: x\r\n\r\n")) << row.name;
    EXPECT_EQ(peer.read(answer.size()), answer) << row.name;
    // Idle: the serving thread waits for the next request.
    running.load()->stop();
    QByteArray more;
    const StrictPeer::End seen = peer.readToEnd(more);
    serving.join();
    EXPECT_EQ(requests, 1) << row.name;
    EXPECT_TRUE(more.isEmpty()) << row.name;
    EXPECT_EQ(seen, row.tls ? StrictPeer::End::CloseNotify : StrictPeer::End::Fin)
        << row.name << ": " << StrictPeer::name(seen);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, "HttpHeader::fromSocket, the server stopped"))
        << row.name << ":\n"
        << log.texts().join('\n').toStdString();
    EXPECT_TRUE(failures(log).isEmpty()) << row.name << ":\n" << failures(log).join('\n').toStdString();
}

void destroyedWithTheQueueOut(const Row &row)
{
    const QByteArray body = loopback::pattern(QUEUED);
    QByteArray got;
    StrictPeer::End seen = StrictPeer::End::None;
    std::promise<bool> all;
    std::future<bool> gotAll = all.get_future();
    kit::LogCapture log;
    // The peer's line, sent once it has every byte, is never read: the end
    // takes it in, or the system answers it with a reset.
    ClientAndPeer pair(row, 0, [&](StrictPeer &peer) {
        got = peer.read(body.size());
        all.set_value(got.size() == body.size() && peer.write("unread\r\n"));
        seen = peer.readToEnd(got);
    });
    ASSERT_TRUE(pair.client) << row.name;
    ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
    EXPECT_TRUE(pair.client->flushWrite(kit::kHangGuardMs)) << row.name;
    // Every byte reached the peer: the system holds nothing, and the end has
    // room for close_notify however short its time.
    EXPECT_TRUE(awaited(gotAll, false)) << row.name;
    pollfd p{descriptorOf(*pair.client), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, kit::kHangGuardMs), 1) << row.name;
    pair.client.reset();
    pair.join();
    EXPECT_TRUE(got == body) << row.name;
    EXPECT_EQ(seen, row.tls ? StrictPeer::End::CloseNotify : StrictPeer::End::Fin)
        << row.name << ": " << StrictPeer::name(seen);
    EXPECT_TRUE(failures(log).isEmpty()) << row.name << ":\n" << failures(log).join('\n').toStdString();
}

// The count a WARN line gives after `prefix` ("N bytes not written"), or
// 0 when no line says one.
qint64 countSaid(kit::LogCapture &log, const QString &prefix)
{
    const qint64 said = numberAfter(log.texts(qel::LOG_LEVEL_WARNING), prefix);
    return said < 0 ? 0 : said;
}

// A count of what the peer did not get: with what the peer got, it makes
// the whole, less what may have been on its way (the peer's small buffer)
// and, over TLS, plus the records' overhead of what was held encrypted.
void expectCountedWhole(const Row &row, qint64 got, qint64 counted, qint64 whole, qint64 encryptedHeld)
{
    std::printf("%s: the peer got %lld bytes, counted as lost %lld\n", row.name, static_cast<long long>(got),
        static_cast<long long>(counted));
    const qint64 overhead = row.tls ? encryptedHeld / (16 << 10) * 29 + 29 : 0;
    EXPECT_LE(got + counted, whole + overhead) << row.name << ": the peer got " << got << ", counted " << counted;
    EXPECT_GE(got + counted, whole - TINY_SYSTEM_MAX)
        << row.name << ": the peer got " << got << ", counted " << counted;
}

void destroyedWithBytesLeft(const Row &row)
{
    const QByteArray body = loopback::pattern(LARGE);
    QByteArray got;
    StrictPeer::End seen = StrictPeer::End::None;
    std::promise<bool> gone;
    std::future<bool> destroyed = gone.get_future();
    kit::LogCapture log;
    // The peer reads nothing until our socket is gone; its buffer is tiny,
    // ours takes much of what we write, so the system holds much unsent.
    ClientAndPeer pair(row, TINY_BUFFER, [&](StrictPeer &peer) {
        awaited(destroyed, false);
        seen = peer.readToEnd(got);
    });
    ASSERT_TRUE(pair.client) << row.name;
    setBuffer(descriptorOf(*pair.client), SO_SNDBUF, LARGE / 2);
    ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
    // One round of writing: the system takes what it can.
    pair.client->canRead(0);
    pair.client.reset();
    gone.set_value(true);
    pair.join();
    const QString where = row.tls ? "XSocketSSL::~XSocketSSL, " : "XSocket::~XSocket, ";
    const qint64 counted = countSaid(log, where);
    EXPECT_GT(counted, 0) << row.name << ":\n" << failures(log).join('\n').toStdString();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QString("%1%2 bytes not written are dropped").arg(where).arg(counted)))
        << row.name << ":\n"
        << failures(log).join('\n').toStdString();
    EXPECT_EQ(log.count("bytes not written"), 1) << row.name << ":\n" << failures(log).join('\n').toStdString();
    expectCountedWhole(row, got.size(), counted, body.size(), LARGE);
    // A cut end: never close_notify, which would say the whole came. (The
    // TLS peer may meet the reset as the TCP end it leaves behind.)
    if (row.tls)
        EXPECT_TRUE(seen == StrictPeer::End::Reset || seen == StrictPeer::End::Fin)
            << row.name << ": " << StrictPeer::name(seen);
    else
        EXPECT_EQ(seen, StrictPeer::End::Reset) << row.name << ": " << StrictPeer::name(seen);
}

void closeOverAnUnreadLine(const Row &row)
{
    const QByteArray body = loopback::pattern(QUEUED / 2);
    QByteArray got;
    StrictPeer::End seen = StrictPeer::End::None;
    std::promise<bool> closed;
    std::future<bool> ourClose = closed.get_future();
    std::promise<bool> written;
    std::future<bool> lineWritten = written.get_future();
    kit::LogCapture log;
    // The peer's line comes first (after a TLS server's session tickets);
    // it reads only once we closed, through a tiny buffer, so the system
    // still holds most of what we wrote.
    ClientAndPeer pair(row, TINY_BUFFER, [&](StrictPeer &peer) {
        written.set_value(peer.write("unread\r\n"));
        awaited(ourClose, false);
        seen = peer.readToEnd(got);
    });
    ASSERT_TRUE(pair.client) << row.name;
    const int fd = descriptorOf(*pair.client);
    setBuffer(fd, SO_SNDBUF, ROOMY);
    // A TLS client's last handshake message goes out, so the peer's ends.
    pair.client->getSocket()->flush();
    EXPECT_TRUE(awaited(lineWritten, false)) << row.name;
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, kit::kHangGuardMs), 1) << row.name;
    ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
    // Into the system, all of it; nothing of the peer's is read.
    EXPECT_TRUE(pair.client->flushWrite(kit::kHangGuardMs)) << row.name;
    pair.client->close(0);
    closed.set_value(true);
    pair.join();
    EXPECT_EQ(got.size(), body.size()) << row.name;
    EXPECT_TRUE(got == body) << row.name;
    EXPECT_EQ(seen, row.tls ? StrictPeer::End::CloseNotify : StrictPeer::End::Fin)
        << row.name << ": " << StrictPeer::name(seen);
    EXPECT_TRUE(failures(log).isEmpty()) << row.name << ":\n" << failures(log).join('\n').toStdString();
}

void resetThenAWrite(const Row &row)
{
    const QByteArray body = loopback::pattern(LARGE);
    qint64 got = 0;
    std::promise<bool> reset;
    std::future<bool> peerReset = reset.get_future();
    kit::LogCapture log;
    ClientAndPeer pair(row, TINY_BUFFER, [&](StrictPeer &peer) {
        got = peer.read(FIRST).size();
        peer.reset();
        reset.set_value(true);
    });
    ASSERT_TRUE(pair.client) << row.name;
    const int fd = descriptorOf(*pair.client);
    setBuffer(fd, SO_SNDBUF, TINY_BUFFER);
    ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
    // One round of writing gives the system what it takes, more than the
    // peer reads before its reset; Qt holds the rest of a slice, the queue
    // the remainder.
    pair.client->canRead(0);
    EXPECT_TRUE(awaited(peerReset, false)) << row.name;
    // The reset has come before the flush begins: its first write fails.
    pollfd p{fd, 0, 0};
    EXPECT_EQ(::poll(&p, 1, kit::kHangGuardMs), 1) << row.name;
    EXPECT_FALSE(pair.client->flushWrite(kit::kHangGuardMs)) << row.name;
    pair.client->close(kit::kHangGuardMs);
    pair.client.reset();
    pair.join();
    const QString prefix = "BasicSocket::flushWrite, ";
    const qint64 counted = countSaid(log, prefix);
    EXPECT_GT(counted, 0) << row.name << ":\n" << failures(log).join('\n').toStdString();
    EXPECT_EQ(log.count("bytes not written"), 1) << row.name << ":\n" << failures(log).join('\n').toStdString();
    EXPECT_FALSE(log.contains("within")) << row.name;
    expectCountedWhole(row, got, counted, body.size(), 256 << 10);
}

void eventLoopMeetsThePeersEnd(const Row &row)
{
    const QByteArray body = loopback::pattern(LARGE);
    QByteArray got;
    StrictPeer::End seen = StrictPeer::End::None;
    kit::LogCapture log;
    ClientAndPeer pair(row, TINY_BUFFER, [&](StrictPeer &peer) {
        got = peer.read(FIRST);
        endTheSending(peer, row.peerEnd);
        seen = peer.readToEnd(got);
    });
    ASSERT_TRUE(pair.client) << row.name;
    QTcpSocket *s = pair.client->getSocket();
    setBuffer(descriptorOf(*pair.client), SO_SNDBUF, TINY_BUFFER);
    ASSERT_TRUE(pair.client->sendString(latin1(body))) << row.name;
    // Only the event loop writes, and it reads the peer's end as the end of
    // the connection: Qt drops what it still holds.
    QElapsedTimer timer;
    timer.start();
    while (s->state() != QAbstractSocket::UnconnectedState && timer.elapsed() < kit::kHangGuardMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(s->state(), QAbstractSocket::UnconnectedState) << row.name;
    EXPECT_TRUE(pair.client->connectionEnd().over()) << row.name;
    pair.client->close(kit::kHangGuardMs);
    pair.client.reset();
    pair.join();
    // Whatever the peer did not get is counted, once, by the close.
    const qint64 counted = countSaid(log, "BasicSocket::close, ");
    EXPECT_LE(log.count("bytes not written"), 1) << row.name << ":\n" << failures(log).join('\n').toStdString();
    if (counted > 0)
        EXPECT_TRUE(log.contains(QString("BasicSocket::close, %1 bytes not written are dropped: ").arg(counted)))
            << row.name << ":\n"
            << failures(log).join('\n').toStdString();
    expectCountedWhole(row, got.size(), counted, body.size(), 256 << 10);
    EXPECT_NE(seen, StrictPeer::End::Timeout) << row.name;
}

TEST(ConnectionEnd, EveryEndOfAConnectionAsThePeerSeesIt)
{
    ASSERT_TRUE(certificates()) << "openssl could not make a certificate";
    const TrustTheCertificate trust;
    for (const Row &row : rows) {
        QElapsedTimer timer;
        timer.start();
        switch (row.way) {
        case Way::PeerEndsWhileQueued:
            peerEndsWhileQueued(row);
            break;
        case Way::StopWhileIdle:
            stopWhileIdle(row);
            break;
        case Way::DestroyedWithTheQueueOut:
            destroyedWithTheQueueOut(row);
            break;
        case Way::DestroyedWithBytesLeft:
            destroyedWithBytesLeft(row);
            break;
        case Way::CloseOverAnUnreadLine:
            closeOverAnUnreadLine(row);
            break;
        case Way::ResetThenAWrite:
            resetThenAWrite(row);
            break;
        case Way::EventLoopMeetsThePeersEnd:
            eventLoopMeetsThePeersEnd(row);
            break;
        }
        std::printf("%s: %lld ms\n", row.name, static_cast<long long>(timer.elapsed()));
    }
}

} // namespace
