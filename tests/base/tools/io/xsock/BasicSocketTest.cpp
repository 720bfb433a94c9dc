#include "Loopback.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/ThreadBlockedTime.h"

#include "qel/BasicSocket.h"
#include "qel/HttpHeader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include <linux/sockios.h>
#include <sys/ioctl.h>

using qel::BasicSocket;

namespace {

// A client socket connected to a POSIX peer on loopback.
class Connected : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.ok());
        client.reset(BasicSocket::connectToHost("127.0.0.1", listener.port(), false, kit::kHangGuardMs));
        ASSERT_TRUE(client);
        peer = listener.accept(kit::kHangGuardMs);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
    }
    // Waits until the client has buffered `count` bytes.
    bool buffered(qint64 count)
    {
        for (int i = 0; i < 100 && client->getSocket()->bytesAvailable() < count; ++i) {
            if (!client->canRead(kit::kHangGuardMs))
                break;
        }
        return client->getSocket()->bytesAvailable() >= count;
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }

    loopback::Listener listener;
    std::unique_ptr<BasicSocket> client;
    int peer = -1;
};

TEST_F(Connected, SendsStringsAndLinesAsLatin1)
{
    EXPECT_TRUE(client->isOpen());
    EXPECT_TRUE(BasicSocket::valid(client.get()));
    EXPECT_FALSE(client->isSSL());
    EXPECT_EQ(client->ipPeer(), "127.0.0.1");
    EXPECT_EQ(client->ipLocal(), "127.0.0.1");
    ASSERT_TRUE(client->sendStringCRLF("x"));
    ASSERT_TRUE(client->flushWrite(kit::kHangGuardMs));
    EXPECT_EQ(loopback::receive(peer, 3), QByteArray("x\r\n"));

    client->atomicFlagFlush = true; // waits until written
    ASSERT_TRUE(client->sendString(QString::fromUtf8("\xc3\xa9")));
    EXPECT_EQ(loopback::receive(peer, 1), QByteArray("\xe9"));

    qel::HttpHeader h(200, "OK", 0);
    ASSERT_TRUE(client->sendHttpHeader(&h));
    EXPECT_EQ(loopback::receive(peer, 19), QByteArray("HTTP/1.0 200 OK\r\n\r\n"));
    kit::LogCapture log;
    EXPECT_FALSE(client->sendHttpHeader(nullptr));
    EXPECT_TRUE(log.contains("httpHeader == nullptr"));

    client->close(kit::kHangGuardMs);
    EXPECT_FALSE(client->isOpen());
    EXPECT_FALSE(BasicSocket::valid(client.get()));
    EXPECT_FALSE(BasicSocket::valid(nullptr));
    EXPECT_FALSE(client->flushWrite(1000));
    client->close(1000); // a closed socket is left alone
}

TEST_F(Connected, ReceiveStringTakesBufferedLines)
{
    EXPECT_EQ(client->receiveString(1024), ""); // nothing buffered, no wait
    const QByteArray longLine(2000, 'a');
    QByteArray withZero = "abc\r\nabc\n" + longLine + "\n";
    withZero.append("ab\0cd\n", 6);
    withZero.append("abc");
    ASSERT_TRUE(loopback::sendAll(peer, withZero));
    ASSERT_TRUE(buffered(withZero.size()));
    EXPECT_EQ(client->receiveString(1024), "abc");
    EXPECT_EQ(client->receiveString(1024), "abc");
    const QString first = client->receiveString(1024);
    EXPECT_EQ(first.size(), 1024);
    EXPECT_EQ(first.count('a'), 1024);
    const QString rest = client->receiveString(1024);
    EXPECT_EQ(rest.size(), 976);
    EXPECT_EQ(rest.count('a'), 976);
    EXPECT_EQ(client->receiveString(1024), "ab"); // cut at the zero byte
    EXPECT_EQ(client->receiveString(1024), "abc"); // no line end
    EXPECT_EQ(client->receiveString(1024), "");
}

TEST_F(Connected, HeaderInOnePacketIsReadAtOnce)
{
    QByteArray text = "GET / HTTP/1.1\r\n";
    for (int i = 1; i < 29; ++i)
        text += "K" + QByteArray::number(i) + ": v\r\n";
    text += "\r\nbody";
    ASSERT_TRUE(loopback::sendAll(peer, text));
    // Every byte is there before the read: it never waits for another packet,
    // so the thread does not sleep (a loaded machine delays it, it does not
    // put it to sleep).
    const kit::ThreadBlockedTime blocked;
    qel::HttpHeader h;
    ASSERT_TRUE(h.fromSocket(client.get(), false));
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 1000.0);
    EXPECT_EQ(h.countAttributes(), 28u);
    EXPECT_EQ(h.getResource(), "/");
    EXPECT_EQ(client->receiveString(1024), "body");
}

TEST_F(Connected, HeaderOfThirtyLinesFails)
{
    QByteArray text = "GET / HTTP/1.1\r\n";
    for (int i = 1; i < 30; ++i)
        text += "K" + QByteArray::number(i) + ": v\r\n";
    text += "\r\n";
    ASSERT_TRUE(loopback::sendAll(peer, text));
    kit::LogCapture log;
    qel::HttpHeader h;
    EXPECT_FALSE(h.fromSocket(client.get(), false));
    EXPECT_TRUE(log.contains("HttpHeader::fromSocket, read 3.... ?"));
}

TEST_F(Connected, HeaderLineSplitAcrossPacketsIsOneLine)
{
    std::thread writer([this] {
        loopback::sendAll(peer, "GET / HTTP/1.1\r\nUser-Ag");
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // two packets, on purpose
        loopback::sendAll(peer, "ent: t\r\n\r\nline after\r\n");
    });
    qel::HttpHeader h;
    const bool ok = h.fromSocket(client.get(), true);
    writer.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(h.userAgent(), "t");
    EXPECT_EQ(h.countAttributes(), 1u);
    EXPECT_EQ(client->receiveString(1024), ""); // the one more line was read and dropped
}

TEST_F(Connected, HostilePeersEndTheHeaderRead)
{
    struct Row
    {
        QByteArray bytes;
        const char *message;
    };
    const Row rows[] = {
        {"GET / HTTP/1.1\r\nUser-Ag", "read 2"},          // closed in the middle of a line
        {"", "the peer closed the connection"},          // closed before a byte
        {QByteArray(1 << 20, 'x'), "header line longer than 1024 bytes"}, // a megabyte without LF
        {"GET / HTTP/1.1\r\n" + QByteArray(40 * 3, 'A').replace("AAA", "A:\n"), "read 3"}, // endless lines
    };
    for (const Row &row : rows) {
        loopback::Listener l;
        std::unique_ptr<BasicSocket> c(BasicSocket::connectToHost("127.0.0.1", l.port(), false, kit::kHangGuardMs));
        ASSERT_TRUE(c);
        const int fd = l.accept(kit::kHangGuardMs);
        ASSERT_GE(fd, 0);
        std::thread writer([&] {
            loopback::sendAll(fd, row.bytes);
            ::shutdown(fd, SHUT_WR);
        });
        kit::LogCapture log;
        const kit::ThreadBlockedTime blocked;
        qel::HttpHeader h;
        EXPECT_FALSE(h.fromSocket(c.get(), false)) << row.message;
        // A read that waits for a packet after the close sleeps 30 s for it;
        // a loaded machine delays the thread, it does not put it to sleep.
        if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
            EXPECT_LT(blocked.ms(), 20000.0) << row.message;
        EXPECT_TRUE(log.contains(row.message)) << row.message;
        writer.join();
        ::close(fd);
    }
}

// A plain client queues far more than the system holds and waits for the
// answer; its peer takes about a megabyte and then ends the connection in
// one of the ways a peer can. The socket drops what it had not written, and
// the flushWrite after the wait says so once, with the count and the end's
// cause; the close and the socket's end add no second count. The count is
// what the peer missed less what the system held for it: both ends' buffers
// are small, so that margin is far below the bytes the Qt socket holds, and
// a count without those, or with them twice, is off by more.
TEST(BasicSocket, APlainQueueLostAtThePeersEndIsCountedOnce)
{
    struct Row
    {
        const char *name;
        bool reset;
    };
    const Row rows[] = {{"close", false}, {"reset", true}};
    constexpr int QUEUED = 16 << 20;
    constexpr int SMALL_BUFFER = 16 * 1024;
    // The system doubles the sizes it is given, for its own bookkeeping.
    constexpr qint64 SYSTEM_MAX = 2 * (SMALL_BUFFER + SMALL_BUFFER);
    const QByteArray body = loopback::pattern(QUEUED);
    const QString text = QString::fromLatin1(body.constData(), body.size());
    for (const Row &row : rows) {
        loopback::Listener listener(8, SMALL_BUFFER);
        ASSERT_TRUE(listener.ok());
        std::unique_ptr<BasicSocket> client(
            BasicSocket::connectToHost("127.0.0.1", listener.port(), false, kit::kHangGuardMs));
        ASSERT_TRUE(client) << row.name;
        const int small = SMALL_BUFFER;
        ::setsockopt(int(client->getSocket()->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        const int peer = listener.accept(kit::kHangGuardMs);
        ASSERT_GE(peer, 0) << row.name;
        qint64 got = 0;
        std::thread reader([&] {
            got = loopback::receive(peer, 1 << 20, kit::kHangGuardMs).size();
            if (row.reset) {
                const struct linger none = {1, 0};
                ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &none, sizeof none);
            }
            ::close(peer);
        });
        kit::LogCapture log;
        ASSERT_TRUE(client->sendString(text)) << row.name;
        EXPECT_FALSE(client->canRead(kit::kHangGuardMs)) << row.name;
        reader.join();
        EXPECT_FALSE(client->flushWrite(1000)) << row.name;
        client->close(1000);
        client.reset();
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const std::string said = warnings.join('\n').toStdString();
        EXPECT_EQ(log.count("bytes not written"), 1) << row.name << ":\n" << said;
        const QString prefix = "BasicSocket::flushWrite, ";
        qint64 lost = -1;
        for (const QString &line : warnings)
            if (line.startsWith(prefix) && line.contains(" bytes not written: "))
                lost = line.mid(prefix.size()).section(' ', 0, 0).toLongLong();
        EXPECT_GT(lost, 0) << row.name << ":\n" << said;
        EXPECT_LE(got + lost, QUEUED) << row.name << ": the peer got " << got << ", counted as lost " << lost;
        EXPECT_GE(got + lost, QUEUED - SYSTEM_MAX)
            << row.name << ": the peer got " << got << ", counted as lost " << lost;
    }
}

TEST_F(Connected, NulBytesCutTheLine)
{
    QByteArray text("GET / HTTP/1.1\r\nA: x\0y\r\n\r\n", 26);
    ASSERT_TRUE(loopback::sendAll(peer, text));
    qel::HttpHeader h;
    ASSERT_TRUE(h.fromSocket(client.get(), false));
    EXPECT_EQ(h.getString("A"), "x");
}

TEST(BasicSocket, RefusedPortGivesNull)
{
    kit::LogCapture log;
    const kit::ThreadBlockedTime blocked;
    // A refusal ends the connect at once: the thread does not sleep until
    // its minute has passed.
    EXPECT_EQ(BasicSocket::connectToHost("127.0.0.1", loopback::closedPort(), false, kit::kHangGuardMs), nullptr);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "BasicSocket::connectToHost, CONNECTION REFUSED"));
}

TEST(BasicSocket, UnansweredConnectTimesOut)
{
    // A listener that never accepts, whose queue is full with one connection:
    // the next handshake is not answered.
    loopback::Listener full(0);
    ASSERT_TRUE(full.ok());
    const int first = loopback::connectTo(full.port());
    ASSERT_GE(first, 0);
    kit::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(BasicSocket::connectToHost("127.0.0.1", full.port(), false, 2000), nullptr);
    EXPECT_GE(timer.elapsed(), 1900);
    // The system gives up an unanswered handshake only after more than a
    // minute (its SYN retries): a connect that does not cut its own wait
    // sleeps that long, a loaded machine only delays it.
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    EXPECT_TRUE(log.contains("not open - timout: 2.000 ms reached"));
    ::close(first);
}

TEST(BasicSocket, ConnectByUrl)
{
    kit::LogCapture log;
    BasicSocket::atomicFlagDebug = true;
    const std::uint16_t closed = loopback::closedPort();
    // No port: 443 with TLS for https (nothing listens there on this machine).
    EXPECT_EQ(BasicSocket::connectToHost(QUrl("https://127.0.0.1/"), 3000), nullptr);
    EXPECT_EQ(BasicSocket::connectToHost(QUrl(QString("http://127.0.0.1:%1/").arg(closed)), 3000), nullptr);
    EXPECT_EQ(BasicSocket::connectToHost(QUrl("ftp://x"), 3000), nullptr);
    EXPECT_EQ(BasicSocket::connectToHost(QUrl("http://[::1"), 3000), nullptr);
    BasicSocket::atomicFlagDebug = false;
    EXPECT_TRUE(log.contains("BasicSocket::connectToHost, try to connect 127.0.0.1:443, ssl:true, timeout:3.000"));
    EXPECT_TRUE(log.contains(QString("try to connect 127.0.0.1:%1, ssl:false").arg(closed)));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BasicSocket::connectToHost, port '-1'"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "BasicSocket::connectToHost, url is not valid !"));

    loopback::Listener l;
    std::unique_ptr<BasicSocket> s(
        BasicSocket::connectToHost(QUrl(QString("ftp://127.0.0.1:%1/").arg(l.port())), kit::kHangGuardMs));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isSSL());
}

TEST(BasicSocket, UnresolvableHostAndRefusedPort)
{
    // Neither case asks a name server: an empty name fails before any lookup.
    kit::LogCapture log;
    EXPECT_EQ(BasicSocket::connectToHost("", 80, false, 1000), nullptr);
    EXPECT_TRUE(log.contains("cannot resolve ''"));
    EXPECT_EQ(BasicSocket::connectToHost("127.0.0.1", loopback::closedPort(), false, kit::kHangGuardMs), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "BasicSocket::connectToHost, CONNECTION REFUSED"));
}

// Two sends far beyond one write-out and a close: the peer gets every byte,
// in order, before the connection ends.
TEST(BasicSocket, CloseDeliversEveryByteAClientSent)
{
    loopback::Listener listener;
    ASSERT_TRUE(listener.ok());
    std::unique_ptr<BasicSocket> client(
        BasicSocket::connectToHost("127.0.0.1", listener.port(), false, kit::kHangGuardMs));
    ASSERT_TRUE(client);
    const int peer = listener.accept(kit::kHangGuardMs);
    ASSERT_GE(peer, 0);
    const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n";
    const QByteArray body = loopback::pattern((1 << 20) - head.size());
    QByteArray received;
    std::thread reader([&] { received = loopback::receive(peer, (1 << 20) + 1, kit::kHangGuardMs); });
    kit::LogCapture log;
    EXPECT_TRUE(client->sendString(QString::fromLatin1(head.constData(), head.size())));
    EXPECT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size())));
    client->close(kit::kHangGuardMs);
    reader.join();
    ::close(peer);
    EXPECT_EQ(received.size(), 1 << 20);
    EXPECT_TRUE(received == head + body);
    EXPECT_FALSE(log.contains("not written"));
}

// A plain client sends far more than one slice and then either waits for
// the answer, which its peer gives only once it has every byte, or leaves
// the writing to its event loop: either way the peer gets every byte, in
// order, and the answer comes; the event loop alone writes the whole, before
// any wait of the socket runs. That phase ends as soon as nothing can move
// the rest any more: the Qt socket and the system hold none of it and the
// peer has read all that came. A peer that shuts down its sending side after
// the first megabyte and reads on still gets every byte while the client
// waits: the wait says the end once nothing is left to write.
TEST(BasicSocket, EveryByteAPlainClientSentGoesOutWhileItWaits)
{
    enum class Peer { Answers, AnswersToTheEventLoop, HalfCloses, AnswersAndHalfClosesFirst };
    struct Row
    {
        const char *name;
        Peer peer;
    };
    const Row rows[] = {{"read wait", Peer::Answers},
                        {"event loop", Peer::AnswersToTheEventLoop},
                        {"half-closing peer", Peer::HalfCloses},
                        {"peer that answers and half-closes before it reads", Peer::AnswersAndHalfClosesFirst}};
    const QByteArray body = loopback::pattern(4 << 20);
    for (const Row &row : rows) {
        const bool eventLoop = row.peer == Peer::AnswersToTheEventLoop;
        const bool halfClose = row.peer == Peer::HalfCloses;
        // Its answer and end come while most of the request is still queued
        // on the client (small buffers both sides): the answer is read at
        // once, and the end is left for after the request has gone.
        const bool answersFirst = row.peer == Peer::AnswersAndHalfClosesFirst;
        const char *name = row.name;
        constexpr int SMALL_BUFFER = 16 * 1024;
        loopback::Listener listener(8, answersFirst ? SMALL_BUFFER : 0);
        ASSERT_TRUE(listener.ok());
        std::unique_ptr<BasicSocket> client(
            BasicSocket::connectToHost("127.0.0.1", listener.port(), false, kit::kHangGuardMs));
        ASSERT_TRUE(client) << name;
        if (answersFirst) {
            const int small = SMALL_BUFFER;
            ::setsockopt(int(client->getSocket()->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        }
        const int peer = listener.accept(kit::kHangGuardMs);
        ASSERT_GE(peer, 0) << name;
        QByteArray received;
        // Held while the peer takes bytes in and counts them.
        std::mutex reading;
        std::atomic<bool> whole{false};
        std::promise<void> answered;
        std::future<void> answerSeen = answered.get_future();
        std::thread server([&] {
            if (answersFirst) {
                loopback::sendAll(peer, "all there\n");
                ::shutdown(peer, SHUT_WR);
                answerSeen.wait_for(std::chrono::milliseconds(kit::kHangGuardMs));
            }
            if (halfClose) {
                received = loopback::receive(peer, 1 << 20, kit::kHangGuardMs);
                ::shutdown(peer, SHUT_WR);
            }
            char buf[65536];
            while (eventLoop && received.size() < body.size()) {
                pollfd p{peer, POLLIN, 0};
                if (::poll(&p, 1, kit::kHangGuardMs) != 1)
                    break;
                const std::lock_guard<std::mutex> hold(reading);
                const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                received.append(buf, int(n));
            }
            received += loopback::receive(peer, body.size() - received.size(), kit::kHangGuardMs);
            whole = true;
            if (!halfClose && !answersFirst)
                loopback::sendAll(peer, "all there\n");
        });
        kit::LogCapture log;
        EXPECT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size()))) << name;
        if (eventLoop) {
            const int sending = int(client->getSocket()->socketDescriptor());
            qint64 gotInLoop = 0;
            // True once the peer has every byte, or once the rest stays where
            // nothing moves it.
            const auto settled = [&] {
                const std::lock_guard<std::mutex> hold(reading);
                gotInLoop = received.size();
                int unacknowledged = 0;
                int unread = 0;
                ::ioctl(sending, SIOCOUTQ, &unacknowledged);
                ::ioctl(peer, FIONREAD, &unread);
                return gotInLoop == body.size()
                    || (client->getSocket()->bytesToWrite() == 0 && unacknowledged == 0 && unread == 0);
            };
            QElapsedTimer timer;
            timer.start();
            // The loop sleeps until the socket or the tick wakes it: the
            // tick only looks at the peer's count, it moves nothing.
            QTimer tick;
            tick.start(10);
            while (!settled() && timer.elapsed() < kit::kHangGuardMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            EXPECT_EQ(gotInLoop, body.size()) << name << ": the peer's bytes while only the event loop ran";
        }
        while (!client->getSocket()->canReadLine() && client->canRead(kit::kHangGuardMs)) {
        }
        EXPECT_EQ(client->receiveString(1024), halfClose ? "" : "all there") << name;
        answered.set_value();
        if (answersFirst)
            EXPECT_FALSE(client->canRead(kit::kHangGuardMs)) << name << ": the peer's end";
        server.join();
        client->close(kit::kHangGuardMs);
        ::close(peer);
        EXPECT_EQ(received.size(), body.size()) << name;
        EXPECT_TRUE(received == body) << name;
        EXPECT_FALSE(log.contains("not written")) << name;
    }
}

// A line that reaches the limit without its LF fails the header: what came
// after the cut is never read as a field of its own.
TEST(BasicSocket, OverLongHeaderLinesFailTheRead)
{
    struct Row
    {
        int lineBytes; // the field line with its CR LF
        bool tail;     // an injected field right after the cut
        bool ok;
    };
    const Row rows[] = {{1023, false, true}, {1023, true, true},  {1024, false, true},
                        {1024, true, true},  {1025, false, false}, {1025, true, false},
                        {1040, true, false}};
    for (const Row &row : rows) {
        const QByteArray key = "X-Long: ";
        QByteArray line = key + QByteArray(row.lineBytes - key.size() - 2, 'A');
        if (row.tail)
            line.replace(line.size() - 14, 14, "Injected: evil");
        const QByteArray text = "GET / HTTP/1.1\r\n" + line + "\r\nHost: h\r\n\r\n";
        loopback::Listener l;
        std::unique_ptr<BasicSocket> c(BasicSocket::connectToHost("127.0.0.1", l.port(), false, kit::kHangGuardMs));
        ASSERT_TRUE(c);
        const int fd = l.accept(kit::kHangGuardMs);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(loopback::sendAll(fd, text));
        kit::LogCapture log;
        qel::HttpHeader h;
        const std::string name = QString("%1 bytes, tail %2").arg(row.lineBytes).arg(row.tail).toStdString();
        EXPECT_EQ(h.fromSocket(c.get(), false), row.ok) << name;
        EXPECT_FALSE(h.hasKey("Injected")) << name;
        EXPECT_EQ(log.count("header line longer than 1024 bytes"), row.ok ? 0 : 1) << name;
        if (row.ok) {
            EXPECT_EQ(h.getString("X-Long").size(), row.lineBytes - key.size() - 2) << name;
            EXPECT_EQ(h.getString("Host"), "h") << name;
        } else {
            EXPECT_FALSE(h.hasAttributes()) << name;
        }
        ::close(fd);
    }
}

TEST(BasicSocket, AddressTexts)
{
    EXPECT_EQ(qel::getIPFromHost(QHostAddress("10.0.0.1")), "10.0.0.1");
    EXPECT_EQ(qel::getIPFromHost(QHostAddress("::ffff:10.0.0.1")), "10.0.0.1");
    EXPECT_EQ(qel::getIPFromHost(QHostAddress("fe80::1")), "fe80::1");
    EXPECT_EQ(qel::getIPFromHost(QHostAddress("::1")), "::1");
    EXPECT_EQ(qel::getIPFromHost(QHostAddress("::")), "::");
}

} // namespace
