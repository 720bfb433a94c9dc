#include "Loopback.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/ThreadBlockedTime.h"

#include "qel/HttpHeader.h"
#include "qel/ReadStream.h"
#include "qel/ReceiverFile.h"
#include "qel/Socket.h"
#include "qel/WinServerSocket.h"
#include "qel/WinSocket.h"
#include "qel/XMem.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>
#include <atomic>
#include <cstdio>

using qel::Socket;

namespace {

// A client of the system socket layer connected to a POSIX peer on loopback.
class SockPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listener.ok());
        client.reset(Socket::createSocket("127.0.0.1", listener.port()));
        ASSERT_TRUE(client);
        peer = listener.accept(kit::kHangGuardMs);
        ASSERT_GE(peer, 0);
        client->setTimeoutMilliSeconds(kit::kHangGuardMs, true);
    }
    void TearDown() override
    {
        if (peer >= 0)
            ::close(peer);
    }
    void send(const QByteArray &bytes) { ASSERT_TRUE(loopback::sendAll(peer, bytes)); }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }
    static QByteArray headerOf(int lines)
    {
        QByteArray text = "GET / HTTP/1.1\r\n";
        for (int i = 1; i < lines; ++i)
            text += "K" + QByteArray::number(i) + ": v\r\n";
        return text + "\r\n";
    }

    loopback::Listener listener;
    std::unique_ptr<Socket> client;
    int peer = -1;
};

TEST_F(SockPeer, LinesDropCarriageReturns)
{
    send(QByteArray("abc\r\nabc\na\rbc\n") + "abc\r\nabc\na\rbc\n" + "\x80\xff\n" + QByteArray("\x80\xff", 2));
    for (int i = 0; i < 3; ++i) {
        QString line;
        bool timedOut = true;
        EXPECT_EQ(client->receiveString(line, timedOut), 3);
        EXPECT_EQ(line, "abc");
        EXPECT_FALSE(timedOut);
    }
    for (int i = 0; i < 3; ++i) {
        const qel::SockString line = client->readSockString();
        EXPECT_TRUE(line.isOK());
        EXPECT_EQ(line.text, "abc");
        EXPECT_TRUE(line.contains("bc"));
    }
    QString high;
    bool timedOut = false;
    client->receiveString(high, timedOut);
    EXPECT_EQ(high, QString::fromUtf8("\x80\xff")); // kept as data (invalid UTF-8 replaced)
    EXPECT_EQ(client->readByte(kit::kHangGuardMs), 128);
    EXPECT_EQ(client->readByte(kit::kHangGuardMs), 255);
}

TEST_F(SockPeer, LongLinesAreCut)
{
    kit::LogCapture log;
    send(QByteArray(5000, 'x') + "\n" + QByteArray(5000, 'y') + "\n");
    QString line;
    bool timedOut = false;
    EXPECT_EQ(client->receiveString(line, timedOut), 4000);
    EXPECT_TRUE(log.contains("Socket::receiveString, should not be here, len >= 4000"));
    // The rest of the line (one byte was dropped) stays in the socket.
    EXPECT_EQ(client->receiveString(line, timedOut), 999);
    const qel::SockString cut = client->readSockString();
    EXPECT_TRUE(cut.isQelTruncate());
    EXPECT_EQ(cut.len(), 4095);
    EXPECT_TRUE(log.contains("len >= 4096"));
}

TEST_F(SockPeer, HeaderLeavesTheBodyInTheSocket)
{
    send("GET /x HTTP/1.1\r\nHost: h\r\n\r\nbody");
    EXPECT_EQ(client->readHttpHeader(), "GET /x HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(QByteArray(client->read(4, kit::kHangGuardMs)), QByteArray("body"));
}

TEST_F(SockPeer, HeaderLineLimits)
{
    kit::LogCapture log;
    send(headerOf(49) + headerOf(50) + headerOf(29) + headerOf(30) + headerOf(51));
    EXPECT_EQ(client->readHttpHeader(), QString::fromLatin1(headerOf(49)));
    EXPECT_EQ(client->readHttpHeader(), ""); // 50 lines read, no end: the 51st stays
    EXPECT_TRUE(log.contains("Socket::readHttpHeader, read 3.... ?"));
    EXPECT_EQ(client->readSockString().text, ""); // its empty line
    qel::HttpHeader ok;
    EXPECT_TRUE(ok.fromSocketClassic(client.get()));
    EXPECT_EQ(ok.countAttributes(), 28u);
    qel::HttpHeader tooLong;
    EXPECT_FALSE(tooLong.fromSocketClassic(client.get()));
    EXPECT_TRUE(log.contains("HttpHeader::fromSocketClassic, read 3.... ?"));
    EXPECT_EQ(client->readSockString().text, "");
    const qel::SockString header = client->readSockHttpHeader();
    EXPECT_TRUE(header.isQelTruncate());
}

// A line that reaches 4000 bytes without its LF fails the header for both
// readers: what came after the cut is never read as a field of its own.
TEST_F(SockPeer, OverLongHeaderLinesFailTheRead)
{
    struct Row
    {
        int lineBytes; // the field line before its LF, its CR included
        bool tail;     // an injected field right after the cut
        bool ok;
    };
    const Row rows[] = {{3999, false, true}, {3999, true, true},  {4000, false, true}, {4000, true, true},
                        {4001, false, false}, {4001, true, false}, {4020, true, false}};
    for (const bool classic : {false, true}) {
        for (const Row &row : rows) {
            const QByteArray key = "X-Long: ";
            QByteArray line = key + QByteArray(row.lineBytes - key.size() - 1, 'A');
            if (row.tail)
                line.replace(line.size() - 14, 14, "Injected: evil");
            const QByteArray text = "GET / HTTP/1.1\r\n" + line + "\r\nHost: h\r\n\r\n";
            loopback::Listener l;
            std::unique_ptr<Socket> c(Socket::createSocket("127.0.0.1", l.port()));
            ASSERT_TRUE(c);
            c->setTimeoutMilliSeconds(kit::kHangGuardMs, true);
            const int fd = l.accept(kit::kHangGuardMs);
            ASSERT_GE(fd, 0);
            ASSERT_TRUE(loopback::sendAll(fd, text));
            kit::LogCapture log;
            const std::string name = QString("%1 %2 bytes, tail %3").arg(classic ? "classic" : "readHttpHeader")
                                     .arg(row.lineBytes).arg(row.tail).toStdString();
            qel::HttpHeader h;
            if (classic) {
                EXPECT_EQ(h.fromSocketClassic(c.get()), row.ok) << name;
            } else {
                const QString header = c->readHttpHeader();
                EXPECT_EQ(header.isEmpty(), !row.ok) << name;
                if (row.ok) {
                    EXPECT_TRUE(h.fromString(header)) << name;
                }
            }
            EXPECT_FALSE(h.hasKey("Injected")) << name;
            EXPECT_EQ(log.count("header line longer than 4000 bytes"), row.ok ? 0 : 1) << name;
            EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 0) << name;
            if (row.ok) {
                EXPECT_EQ(h.getString("X-Long").size(), row.lineBytes - key.size() - 1) << name;
                EXPECT_EQ(h.getString("Host"), "h") << name;
            } else {
                EXPECT_FALSE(h.hasAttributes()) << name;
            }
            ::close(fd);
        }
    }
}

// A peer that ends a kept-alive connection between two requests is no
// failure: one INFO line, no ERROR, no WARN.
TEST_F(SockPeer, PeerClosingBetweenRequestsIsNoError)
{
    for (const bool classic : {false, true}) {
        loopback::Listener l;
        std::unique_ptr<Socket> c(Socket::createSocket("127.0.0.1", l.port()));
        ASSERT_TRUE(c);
        c->setTimeoutMilliSeconds(kit::kHangGuardMs, true);
        const int fd = l.accept(kit::kHangGuardMs);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(loopback::sendAll(fd, headerOf(2)));
        qel::HttpHeader first;
        ASSERT_TRUE(first.fromSocketClassic(c.get()));
        ::close(fd);
        kit::LogCapture log;
        qel::HttpHeader second;
        if (classic)
            EXPECT_FALSE(second.fromSocketClassic(c.get()));
        else
            EXPECT_EQ(c->readHttpHeader(), "");
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 0) << log.texts().join('\n').toStdString();
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 0) << log.texts().join('\n').toStdString();
        const QString said = classic ? "HttpHeader::fromSocketClassic, the peer closed the connection"
                                     : "Socket::readHttpHeader, the peer closed the connection";
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, said)) << log.texts().join('\n').toStdString();
    }
}

TEST_F(SockPeer, PeerClosingInsideAHeader)
{
    send("GET / HTTP/1.1\r\nHost: h\r\nUser-Ag");
    closePeer();
    kit::LogCapture log;
    EXPECT_EQ(client->readHttpHeader(), "");
    EXPECT_TRUE(log.contains("Socket::readHttpHeader , timeout,2"));
}

TEST_F(SockPeer, PeerClosingInsideAHeaderClassicAndSock)
{
    send("GET / HTTP/1.1\r\nHost: h\r\nUser-Ag");
    ::shutdown(peer, SHUT_WR);
    qel::HttpHeader h;
    EXPECT_FALSE(h.fromSocketClassic(client.get()));
    EXPECT_FALSE(h.hasAttributes());

    loopback::Listener l;
    std::unique_ptr<Socket> c(Socket::createSocket("127.0.0.1", l.port()));
    ASSERT_TRUE(c);
    const int fd = l.accept(kit::kHangGuardMs);
    ASSERT_TRUE(loopback::sendAll(fd, "GET / HTTP/1.1\r\nHost: h\r\nUser-Ag"));
    ::shutdown(fd, SHUT_WR);
    const qel::SockString s = c->readSockHttpHeader();
    EXPECT_TRUE(s.isQelEOF());
    EXPECT_TRUE(s.isEmpty());
    ::close(fd);
}

TEST_F(SockPeer, ReadByteWithASilentPeerTimesOut)
{
    kit::LogCapture log;
    // The socket's own time-out is long and the peer sends a byte after a
    // minute: a read that ignores its 200 ms sleeps a minute for that byte,
    // while a loaded machine only delays the thread.
    client->setTimeoutMilliSeconds(120000, true);
    kit::Later late(loopback::LATE_PEER_MS, [this] { loopback::sendAll(peer, "x"); });
    QElapsedTimer timer;
    timer.start();
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(client->readByte(200), -1);
    EXPECT_GE(timer.elapsed(), 190);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    late.end();
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
}

TEST_F(SockPeer, MemoryBlocks)
{
    send("0123456789");
    auto *win = dynamic_cast<qel::WinSocket *>(client.get());
    ASSERT_TRUE(win);
    qel::XMem block(64, 0);
    std::int64_t count = 0;
    EXPECT_TRUE(win->receiveMemBlock(block, kit::kHangGuardMs, count));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(QByteArray(block.mem(), 10), QByteArray("0123456789"));

    qel::XMem silent(64, 0);
    EXPECT_FALSE(win->receiveMemBlock(silent, 100, count));
    EXPECT_TRUE(silent.isQelTimeout());

    // 8 MB to a reader that takes its time: every byte arrives.
    const int total = 8 << 20;
    qel::XMem big(std::uint64_t(total), 'z');
    QByteArray got;
    std::thread reader([&] { got = loopback::receive(peer, total, kit::kHangGuardMs); });
    EXPECT_TRUE(client->sendMemBlock(big, kit::kHangGuardMs));
    reader.join();
    EXPECT_EQ(got.size(), total);
    EXPECT_EQ(got.count('z'), total);

    closePeer();
    qel::XMem closed(64, 0);
    EXPECT_FALSE(win->receiveMemBlock(closed, 1000, count));
    EXPECT_FALSE(client->receiveMemBlock(closed, 1000));
}

TEST_F(SockPeer, SendingToAGonePeerFails)
{
    closePeer();
    // The first sends may still be taken by the system; the process never ends.
    int r = 0;
    for (int i = 0; i < 50 && r >= 0; ++i)
        r = client->sendString(QString(1000, 'x'));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(client->close(), 0);
    EXPECT_EQ(client->close(), -1);
}

TEST(SocketFactory, RefusedClosedAndUnanswered)
{
    kit::LogCapture log;
    const std::uint16_t closed = loopback::closedPort();
    // A refusal is taken as it comes: the thread does not sleep through the
    // two seconds an unanswered connect is given. A loaded machine delays
    // the thread, it does not put it to sleep.
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(Socket::createSocket("127.0.0.1", closed), nullptr);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 1000.0);
    EXPECT_TRUE(log.contains(QString("Socket::createSocket, 127.0.0.1:%1 FD_ISSET failed").arg(closed)));

    EXPECT_EQ(Socket::createSocket(QUrl("https://127.0.0.1/")), nullptr);
    EXPECT_TRUE(log.contains("no TLS"));
    EXPECT_EQ(Socket::createSocket(QUrl("ftp://127.0.0.1/")), nullptr);
    EXPECT_TRUE(log.contains("port '-1'"));
    EXPECT_EQ(Socket::createSocket(QUrl("http://[::1")), nullptr);
    EXPECT_TRUE(log.contains("url is not valid"));
    // No name server is asked: an empty name fails before any lookup.
    EXPECT_EQ(Socket::createSocket("", 80), nullptr);
    EXPECT_TRUE(log.contains("host_info == NULL"));
}

TEST(SocketFactory, UnansweredConnectGivesUpAfterTwoSeconds)
{
    loopback::Listener full(0);
    const int first = loopback::connectTo(full.port());
    ASSERT_GE(first, 0);
    QElapsedTimer timer;
    timer.start();
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(Socket::createSocket(QUrl(QString("http://127.0.0.1:%1/").arg(full.port()))), nullptr);
    EXPECT_GE(timer.elapsed(), 1900);
    // The system gives up an unanswered handshake only after more than a
    // minute (its SYN retries): a connect that does not cut its own wait
    // sleeps that long, a loaded machine only delays it.
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    ::close(first);
}

// Twenty clients each stop in the middle of their header, each held by its
// own serving thread in a 60 s receive, and the accepting thread waits with a
// 60 s time-out. Stopping the server from another thread wakes them all and
// leaves no descriptor open.
TEST(WinServerSocket, StopReleasesTheAcceptAndServingThreadsBlockedInAHeader)
{
    constexpr int kClients = 20;
    const int before = loopback::openDescriptors();
    auto server = std::make_unique<qel::WinServerSocket>();
    ASSERT_TRUE(server->bind(0, "127.0.0.1"));
    server->listen(kClients);
    server->setTimeoutMilliSeconds(kit::kHangGuardMs, true);
    const int port = server->boundPort();
    std::atomic<int> reading{0};
    std::atomic<int> failed{0};
    std::thread acceptor([&] {
        std::vector<std::thread> serving;
        for (;;) {
            bool timedOut = false;
            Socket *socket = server->accept(&timedOut);
            if (socket == nullptr)
                break;
            socket->setTimeoutMilliSeconds(kit::kHangGuardMs, true);
            serving.emplace_back([&, socket] {
                std::unique_ptr<Socket> owned(socket);
                qel::HttpHeader request;
                ++reading;
                if (!request.fromSocketClassic(owned.get()))
                    ++failed;
            });
        }
        for (std::thread &t : serving)
            t.join();
    });
    std::vector<int> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(loopback::connectTo(std::uint16_t(port)));
        EXPECT_TRUE(loopback::sendAll(clients.back(), "GET / HTTP/1.1\r\nHost: h\r\nUser-Ag"));
    }
    for (int i = 0; i < 6000 && reading < kClients; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(reading, kClients);

    QElapsedTimer timer;
    timer.start();
    server->stop();
    acceptor.join(); // the accept and every serving thread ended
    const qint64 stopMs = timer.elapsed();
    std::printf("WinServerSocket stop with %d blocked clients: %lld ms\n", kClients, static_cast<long long>(stopMs));
    RecordProperty("stopMs", int(stopMs));
    EXPECT_EQ(failed, kClients);
    server.reset();
    for (int fd : clients) {
        EXPECT_EQ(loopback::receive(fd, 1, kit::kHangGuardMs), QByteArray());
        ::close(fd);
    }
    const int after = loopback::openDescriptors();
    std::printf("%s descriptors before the server: %d, after its stop: %d\n", "WinServerSocket", before, after);
    EXPECT_EQ(after, before);
}

TEST(WinServerSocket, AcceptBindAndTimeOut)
{
    std::unique_ptr<qel::ServerSocket> server(Socket::createServerSocket());
    auto *win = dynamic_cast<qel::WinServerSocket *>(server.get());
    ASSERT_TRUE(win);
    ASSERT_TRUE(server->bind(0, "127.0.0.1"));
    server->listen(4);
    const int port = win->boundPort();
    ASSERT_GT(port, 0);
    server->setTimeoutMilliSeconds(300, true);

    kit::LogCapture acceptLog;
    bool timedOut = false;
    QElapsedTimer timer;
    {
        // A client arrives after a minute: an accept that does not end at
        // its 300 ms sleeps until it takes it (or hangs), while a slow
        // machine only delays the thread.
        kit::Later late(loopback::LATE_PEER_MS, [port] { ::close(loopback::connectTo(std::uint16_t(port))); });
        timer.start();
        const kit::ThreadBlockedTime blocked;
        EXPECT_EQ(server->accept(&timedOut), nullptr);
        EXPECT_TRUE(timedOut);
        EXPECT_GE(timer.elapsed(), 295);
        if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
            EXPECT_LT(blocked.ms(), 30000.0);
    }
    // The wait was the one given, not the default second.
    EXPECT_TRUE(acceptLog.contains("WinServerSocket::accept, timeout 300 ms reached"));

    // A client arriving during the wait is taken at once, not when a wait of
    // two minutes ends.
    server->setTimeoutMilliSeconds(120000, true);
    server->setPort(4711);
    int client = -1;
    std::thread connector([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // arrive during the wait
        client = loopback::connectTo(std::uint16_t(port));
    });
    const kit::ThreadBlockedTime blocked;
    std::unique_ptr<Socket> taken(server->accept(&timedOut));
    connector.join();
    ASSERT_TRUE(taken);
    EXPECT_FALSE(timedOut);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    EXPECT_EQ(taken->getIP(), "127.0.0.1");
    EXPECT_EQ(taken->getPort(), 4711);
    ::close(client);

    // The same address and port again: refused.
    kit::LogCapture log;
    std::unique_ptr<qel::ServerSocket> second(Socket::createServerSocket());
    EXPECT_FALSE(second->bind(port, "127.0.0.1"));
    EXPECT_TRUE(log.contains("failed"));
    EXPECT_FALSE(second->bind(port, "not an address"));

    EXPECT_EQ(server->close(), 0);
    EXPECT_EQ(server->close(), -1);
}

// ---- the buffered read stream ----------------------------------------------------

// A receiver that hands out a fixed text in pieces of at most `step` bytes.
class TextReceiver : public qel::AbstractReceiver
{
public:
    explicit TextReceiver(QByteArray text) : bytes(std::move(text)) {}
    int receive(char *buffer, int length, int) override
    {
        const int n = std::min(length, bytes.size() - at);
        if (n <= 0)
            return -1;
        std::memcpy(buffer, bytes.constData() + at, std::size_t(n));
        at += n;
        return n;
    }
    int closeReceiver() override { return 0; }

private:
    QByteArray bytes;
    int at = 0;
};

TEST(ReadStream, OwnBufferPatterns)
{
    qel::ReadStream s(nullptr, 26);
    s.fill_ABC();
    EXPECT_EQ(s.pos(), std::uint64_t(-1));
    EXPECT_EQ(s.readByte(), 65);
    EXPECT_EQ(s.pos(), 0u);
    int count = 1;
    while (s.readByte() >= 0)
        ++count;
    EXPECT_EQ(count, 26);
    EXPECT_FALSE(s.canReceive());
    s.reset();
    EXPECT_EQ(s.countCanRead(), 26);
    s.fill_0123456789();
    char out[64] = {};
    EXPECT_EQ(s.read(out, 64), 26);
    EXPECT_EQ(QByteArray(out, 12), QByteArray("012345678901"));
    EXPECT_EQ(s.read(out, -1), -1);
    s.fill('\xff');
    EXPECT_EQ(s.readByte(), 255);
}

TEST(ReadStream, LinesOverAReceiver)
{
    TextReceiver source("abcdef\n\xff" "a\r\nlast");
    qel::ReadStream s(&source, 4);
    kit::LogCapture log;
    bool failed = true;
    EXPECT_EQ(s.readString(failed), "abcd");
    EXPECT_FALSE(failed);
    EXPECT_TRUE(log.contains("string tooo long:4"));
    EXPECT_EQ(s.readString(failed), "ef");
    EXPECT_EQ(s.readString(failed), QString::fromUtf8("\xff" "a"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(s.readString(failed), ""); // the source ended inside "last"
    EXPECT_TRUE(failed);
    EXPECT_EQ(s.readString(failed), "");
    EXPECT_TRUE(failed);
}

TEST(ReadStream, ReadServesOnlyBufferedBytes)
{
    TextReceiver source("0123456789");
    qel::ReadStream s(&source, 8);
    EXPECT_EQ(s.readByte(), '0');
    char out[16] = {};
    EXPECT_EQ(s.read(out, 16), 7);
    EXPECT_EQ(QByteArray(out, 7), QByteArray("1234567"));
    EXPECT_EQ(s.read(out, 16), 0);
    EXPECT_EQ(s.readByte(), '8');
}

class ReceiverFileTest : public kit::TempDirTest
{
};

TEST_F(ReceiverFileTest, DeliversTheFileInPieces)
{
    const QString name = writeFile(QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.bin"), "0123456789");
    qel::ReceiverFile receiver;
    ASSERT_TRUE(receiver.openFile(name));
    char buffer[4];
    // The end of the file is told at once: no pause at it. The file was
    // just written and is in the page cache, so the thread never sleeps.
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(receiver.receive(buffer, 4, 0), 4);
    EXPECT_EQ(receiver.receive(buffer, 4, 0), 4);
    EXPECT_EQ(receiver.receive(buffer, 4, 0), 2);
    EXPECT_EQ(receiver.receive(buffer, 4, 0), -1);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 500.0);

    // A second file starts the count again.
    const QString other = writeFile("b.bin", "abc");
    ASSERT_TRUE(receiver.openFile(other));
    qel::ReadStream s(&receiver, 16);
    EXPECT_EQ(s.readByte(), 'a');
    EXPECT_EQ(s.countCanRead(), 2);

    kit::LogCapture log;
    qel::ReceiverFile missing;
    EXPECT_FALSE(missing.openFile(path("none")));
    EXPECT_TRUE(log.contains("problems open file"));
    EXPECT_EQ(missing.receive(buffer, 4, 0), -1);
}

} // namespace
