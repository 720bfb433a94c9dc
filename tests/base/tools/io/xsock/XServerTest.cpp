#include "Loopback.h"
#include "SocketTestKit.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/ThreadBlockedTime.h"

#include "qel/BasicSocket.h"
#include "qel/HttpHeader.h"
#include "qel/XServer.h"
#include "qel/XSocket.h"
#include "qel/XSocketSSL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/tcp.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>
#include <cstdio>

using qel::BasicSocket;
using qel::XServer;
using namespace sockkit;

namespace {

TEST(XServer, PollWithoutClientTimesOut)
{
    XServer server;
    EXPECT_EQ(server.pollForNextSocket(100), nullptr); // not listening: at once
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // A client arrives after a minute: a poll that does not end at its
    // 100 ms sleeps until it takes it (or hangs), while a slow machine only
    // delays the thread.
    const quint16 port = server.serverPort();
    kit::Later late(loopback::LATE_PEER_MS, [port] { ::close(loopback::connectTo(port)); });
    QElapsedTimer timer;
    timer.start();
    const kit::ThreadBlockedTime blocked;
    EXPECT_EQ(server.pollForNextSocket(100), nullptr);
    EXPECT_GE(timer.elapsed(), 90);
    if (kit::KernelCounter::presentOrSkip(kit::KernelCounter::Schedstat))
        EXPECT_LT(blocked.ms(), 30000.0);
    late.end();
}

TEST(XServer, PlainSocketIsDrivenFromAnotherThread)
{
    XServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int client = loopback::connectTo(server.serverPort());
    ASSERT_GE(client, 0);
    std::unique_ptr<BasicSocket> taken(server.pollForNextSocket(kit::kHangGuardMs));
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->isSSL());
    EXPECT_EQ(taken->ipPeer(), "127.0.0.1");
    EXPECT_EQ(taken->getSocket()->thread(), nullptr);

    // A serving thread reads a request and answers it; the test thread is the client.
    std::atomic<bool> served{false};
    std::thread worker([&] {
        qel::HttpHeader request;
        if (!request.fromSocket(taken.get(), false))
            return;
        qel::HttpHeader answer(200, "OK", 1);
        answer.setContenLen(2);
        served = taken->sendHttpHeader(&answer) && taken->sendString(request.getResource().mid(1))
            && taken->flushWrite(kit::kHangGuardMs);
    });
    ASSERT_TRUE(loopback::sendAll(client, "GET /ok HTTP/1.1\r\nHost: x\r\n\r\n"));
    const QByteArray expected = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    EXPECT_EQ(loopback::receive(client, expected.size()), expected);
    worker.join();
    EXPECT_TRUE(served);
    ::close(client);
}

// Twenty-one clients, each held by its own serving thread in a 30 s wait:
// stopped in the middle of their header's second line, of its first line,
// or idle before a request. Stopping the server from another thread wakes
// the poll and every serving thread, and leaves no descriptor open. Each
// cut read says that the server stopped, not that the peer closed: a cut
// request as a failure, an idle connection's end as a plain INFO.
TEST(XServer, StopReleasesServingThreadsBlockedInAHeader)
{
    struct Row
    {
        QByteArray sent;
        std::uint32_t level;
        const char *said;
    };
    const Row rows[] = {
        {"GET / HTTP/1.1\r\nHost: h\r\nUser-Ag", qel::LOG_LEVEL_WARNING,
         "HttpHeader::fromSocket, read 2.... ?: the server stopped"},
        {"GET /body HT", qel::LOG_LEVEL_WARNING, "HttpHeader::fromSocket, read 1.... ?: the server stopped"},
        {"", qel::LOG_LEVEL_INFO, "HttpHeader::fromSocket, the server stopped"},
    };
    constexpr int kRows = int(sizeof rows / sizeof rows[0]);
    constexpr int kClients = 7 * kRows;
    kit::LogCapture log; // before the count: it may start the logger
    const int before = loopback::openDescriptors();
    std::atomic<XServer *> running{nullptr};
    std::atomic<quint16> port{0};
    std::atomic<int> reading{0};
    std::atomic<int> failed{0};
    std::thread acceptor([&] {
        XServer server;
        if (!server.listen(QHostAddress::LocalHost, 0))
            return;
        port = server.serverPort();
        running = &server;
        std::vector<std::thread> serving;
        while (!server.isStopped()) {
            BasicSocket *socket = server.pollForNextSocket(kit::kHangGuardMs);
            if (socket == nullptr)
                continue;
            serving.emplace_back([&, socket] {
                std::unique_ptr<BasicSocket> owned(socket);
                qel::HttpHeader request;
                ++reading;
                if (!request.fromSocket(owned.get(), false))
                    ++failed;
            });
        }
        for (std::thread &t : serving)
            t.join();
        running = nullptr;
    });
    for (int i = 0; i < 6000 && running == nullptr; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(running.load(), nullptr);
    std::vector<int> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(loopback::connectTo(port));
        EXPECT_TRUE(loopback::sendAll(clients.back(), rows[i % kRows].sent));
    }
    for (int i = 0; i < 6000 && reading < kClients; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(reading, kClients);

    QElapsedTimer timer;
    timer.start();
    running.load()->stop();
    acceptor.join(); // every serving thread ended
    const qint64 stopMs = timer.elapsed();
    std::printf("XServer stop with %d blocked clients: %lld ms\n", kClients, static_cast<long long>(stopMs));
    RecordProperty("stopMs", int(stopMs));
    EXPECT_EQ(failed, kClients);
    for (const Row &row : rows) {
        int count = 0;
        for (const QString &line : log.texts(row.level))
            count += line == row.said ? 1 : 0;
        EXPECT_EQ(count, kClients / kRows) << row.said << ":\n" << log.texts().join('\n').toStdString();
    }
    EXPECT_FALSE(log.contains("closed the connection")) << log.texts().join('\n').toStdString();
    for (int fd : clients) {
        // Each client sees its connection end.
        EXPECT_EQ(loopback::receive(fd, 1, kit::kHangGuardMs), QByteArray());
        ::close(fd);
    }
    const int after = loopback::openDescriptors();
    std::printf("%s descriptors before the server: %d, after its stop: %d\n", "XServer", before, after);
    EXPECT_EQ(after, before);
}

// A peer that never reads, or that shut down its sending side and reads
// slowly, and a close whose time runs out: the WARN gives the count, the
// peer sees the end at once while the socket object still lives, and its
// descriptors are gone. The count is what the peer missed less what the
// system held for it (both ends' buffers are tiny): a byte the peer got,
// acknowledged or not, is never in it.
TEST(XServer, AnExpiredCloseEndsTheConnectionAtOnce)
{
    struct Row
    {
        int ms;
        bool slowReader;
    };
    for (const Row row : {Row{100, false}, Row{0, false}, Row{100, true}}) {
        const int ms = row.ms;
        const std::string name = "close(" + std::to_string(ms) + (row.slowReader ? "), half-closed slow reader" : ")");
        XServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const int client = loopback::connectTo(server.serverPort(), TINY_BUFFER);
        ASSERT_GE(client, 0);
        kit::LogCapture log;
        const int before = loopback::openDescriptors();
        std::unique_ptr<BasicSocket> taken(server.pollForNextSocket(kit::kHangGuardMs));
        ASSERT_TRUE(taken);
        shrinkSendBuffer(taken.get(), TINY_BUFFER);
        const QByteArray body = loopback::pattern(1 << 20);
        std::atomic<qint64> got{0};
        std::atomic<bool> ended{false};
        std::thread reader;
        if (row.slowReader) {
            ::shutdown(client, SHUT_WR);
            // Reads a little at a time until the connection ends, and
            // acknowledges late, as a peer that sends nothing may.
            reader = std::thread([&] {
                char buf[1024];
                for (;;) {
                    const int late = 0;
                    ::setsockopt(client, IPPROTO_TCP, TCP_QUICKACK, &late, sizeof late);
                    pollfd p{client, POLLIN, 0};
                    if (::poll(&p, 1, kit::kHangGuardMs) != 1)
                        return;
                    const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                    if (n <= 0) {
                        ended = true;
                        return;
                    }
                    got += n;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        ASSERT_TRUE(taken->sendString(QString::fromLatin1(body.constData(), body.size())));
        taken->close(ms);
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const qint64 left = numberAfter(warnings, "BasicSocket::close, ");
        EXPECT_GT(left, 0) << warnings.join('\n').toStdString();
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
                            QString("BasicSocket::close, %1 bytes not written within %2 ms are dropped").arg(left).arg(ms)))
            << warnings.join('\n').toStdString();
        EXPECT_FALSE(taken->isOpen());
        EXPECT_EQ(loopback::openDescriptors(), before) << name;

        QElapsedTimer timer;
        timer.start();
        if (row.slowReader) {
            reader.join();
        } else {
            qint64 read = 0;
            ended = loopback::readToEnd(client, read, kit::kHangGuardMs);
            got = read;
        }
        std::printf("%s with %lld bytes dropped: the peer read %lld bytes and saw the end after %lld ms\n",
                    name.c_str(), static_cast<long long>(left), static_cast<long long>(got.load()),
                    static_cast<long long>(timer.elapsed()));
        EXPECT_TRUE(ended) << name;
        EXPECT_LE(got + left, body.size()) << name << ": the peer got " << got << ", counted as lost " << left;
        EXPECT_GE(got + left, body.size() - TINY_SYSTEM_MAX)
            << name << ": the peer got " << got << ", counted as lost " << left;
        ::close(client);
    }
}

// A stop while no poll waits refuses newcomers as well: a client queued
// before it and one that comes after it see their connection refused or
// ended at once, also when a poll ran before.
TEST(XServer, StopWithoutAWaitingPollRefusesNewcomers)
{
    for (const bool polledBefore : {false, true}) {
        XServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        if (polledBefore)
            EXPECT_EQ(server.pollForNextSocket(0), nullptr);
        const int early = loopback::connectTo(port);
        ASSERT_GE(early, 0);
        server.stop();
        EXPECT_TRUE(server.isStopped());
        const int late = loopback::connectTo(port);
        for (const int fd : {early, late}) {
            if (fd < 0)
                continue; // refused
            qint64 got = 0;
            EXPECT_TRUE(loopback::readToEnd(fd, got, kit::kHangGuardMs)) << (fd == early ? "early" : "late");
            EXPECT_EQ(got, 0);
            ::close(fd);
        }
        EXPECT_EQ(server.pollForNextSocket(0), nullptr);
    }
}

// A serving thread flushing or closing towards a peer that never reads, cut
// off by stop() long before its limit: the call says how many bytes it
// could not write and that the server stopped, not that time ran out. The
// count is told once: a close after the cut flush (as a server makes) and
// the socket's end add no second count of the same bytes, also over TLS,
// where the bytes stay queued in the socket after its connection ended.
// The count is what the peer missed less what the system held for it: both
// ends' buffers are tiny, so that margin is far below the slice the Qt
// socket holds (clear and encrypted over TLS), and a count without it is
// off by more.
TEST(XServer, AWriteCutOffByStopIsCounted)
{
    ASSERT_TRUE(certificates()) << "openssl could not make a certificate";
    const TrustTheCertificate trust;
    struct Row
    {
        bool tls;
        bool close;
    };
    for (const Row row : {Row{false, false}, Row{false, true}, Row{true, false}, Row{true, true}}) {
        const std::string call = std::string(row.tls ? "TLS " : "") + (row.close ? "close(60000)" : "flushWrite(60000)");
        const QByteArray body = loopback::pattern(1 << 20);
        std::atomic<XServer *> running{nullptr};
        std::atomic<quint16> port{0};
        std::atomic<bool> listening{true};
        std::atomic<bool> open{true};
        std::atomic<int> flushed{-1};
        kit::LogCapture log;
        // The serving thread owns the server, so that a TLS client's
        // handshake, which the write-out drives, can run meanwhile.
        std::thread serving([&] {
            QSslConfiguration config;
            XServer server;
            if (!(row.tls ? listenTls(server, config) : server.listen(QHostAddress::LocalHost, 0))) {
                listening = false;
                return;
            }
            port = server.serverPort();
            running = &server;
            std::unique_ptr<BasicSocket> taken(server.pollForNextSocket(kit::kHangGuardMs));
            if (!taken) {
                running = nullptr;
                return;
            }
            shrinkSendBuffer(taken.get(), TINY_BUFFER);
            bool ok = taken->sendString(QString::fromLatin1(body.constData(), body.size()));
            if (!row.close)
                ok = ok && taken->flushWrite(60000);
            taken->close(60000);
            open = taken->isOpen();
            flushed = ok ? 1 : 0;
            taken.reset();
            // The test's thread calls stop() on the server; it stays until then.
            while (!server.isStopped())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            running = nullptr;
        });
        for (int i = 0; i < 6000 && running == nullptr && listening; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XServer *server = running.load();
        if (server == nullptr) {
            serving.join();
            FAIL() << call << ": no server";
        }
        int client = loopback::connectTo(port, TINY_BUFFER);
        // The TLS peer decrypts, at the end, what it got.
        QSslSocket tlsClient;
        if (row.tls && client >= 0) {
            tlsClient.setSocketDescriptor(client);
            tlsClient.setPeerVerifyName("localhost");
            tlsClient.startClientEncryption();
            // Its last handshake message goes out; from here on it reads nothing.
            if (tlsClient.waitForEncrypted(kit::kHangGuardMs))
                tlsClient.flush();
            else
                client = -1;
        }
        EXPECT_GE(client, 0) << call;
        // The write-out is under way once the first bytes reach the peer.
        pollfd p{client, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, kit::kHangGuardMs), 1) << call;
        server->stop();
        serving.join();
        qint64 got = 0;
        if (row.tls) {
            while (tlsClient.waitForReadyRead(kit::kHangGuardMs))
                got += tlsClient.readAll().size();
            got += tlsClient.readAll().size();
        } else {
            EXPECT_TRUE(loopback::readToEnd(client, got, kit::kHangGuardMs)) << call;
        }
        EXPECT_EQ(flushed, row.close ? 1 : 0) << call;
        EXPECT_FALSE(open) << call;
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const std::string said = warnings.join('\n').toStdString();
        const QString prefix = row.close ? "BasicSocket::close, " : "BasicSocket::flushWrite, ";
        const qint64 left = numberAfter(warnings, prefix);
        std::printf("%s cut off by stop(): the peer got %lld bytes, counted as lost %lld\n", call.c_str(),
                    static_cast<long long>(got), static_cast<long long>(left));
        EXPECT_GT(left, 0) << call << ":\n" << said;
        EXPECT_LE(got + left, body.size() + (row.tls ? TLS_OVERHEAD_MAX : 0))
            << call << ": the peer got " << got << ", counted as lost " << left;
        EXPECT_GE(got + left, body.size() - TINY_SYSTEM_MAX)
            << call << ": the peer got " << got << ", counted as lost " << left;
        const QString line = QString(row.close ? "%1%2 bytes not written are dropped: the server stopped"
                                               : "%1%2 bytes not written: the server stopped")
                                 .arg(prefix)
                                 .arg(left);
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, line)) << call << ":\n" << said;
        EXPECT_EQ(log.count("bytes not written"), 1) << call << ":\n" << said;
        EXPECT_FALSE(log.contains("within")) << call;
        if (!row.tls && client >= 0)
            ::close(client);
    }
}

// A serving thread answers and closes a socket that no event loop drives:
// its client gets every byte, in order, and no loss is said. In the first
// row the serving thread sends two writes far beyond one write-out without
// a request. In the others the client sends its request and shuts down its
// sending side, as `nc -N` or a script's shutdown() does, and reads to the
// end: an HTTP/1.0 answer is followed by the close, an HTTP/1.1 one by the
// read for the next request, which sees the client's end, and then the
// close; plain and TLS, a small answer and one of a few MiB.
TEST(XServer, CloseDeliversEveryByteAnAcceptedSocketSent)
{
    ASSERT_TRUE(certificates()) << "openssl could not make a certificate";
    const TrustTheCertificate trust;
    struct Row
    {
        bool tls;
        int minor; // the request's HTTP/1.x, or -1: no request
        int bodyBytes;
    };
    const Row rows[] = {{false, -1, (1 << 20) - 19}, {false, 0, 100}, {false, 0, 2 << 20}, {false, 1, 100},
                        {false, 1, 2 << 20},         {true, 0, 100},  {true, 0, 2 << 20},  {true, 1, 100},
                        {true, 1, 2 << 20}};
    const QByteArray longest = loopback::pattern(2 << 20);
    for (const Row &row : rows) {
        const std::string name = std::string(row.tls ? "TLS, " : "plain, ")
            + (row.minor < 0 ? std::string("no request") : "HTTP/1." + std::to_string(row.minor) + ", half-closed")
            + ", " + std::to_string(row.bodyBytes) + " bytes";
        const QByteArray body = longest.left(row.bodyBytes);
        qel::HttpHeader head(200, "OK", std::max(row.minor, 0));
        if (row.minor >= 0)
            head.addKeyVal("Content-Length: " + QString::number(body.size()));
        const QByteArray answer = head.toStringCRLF().toLatin1() + body;
        const QByteArray request = QString("GET /body HTTP/1.%1\r\nHost: x\r\n\r\n").arg(row.minor).toLatin1();
        kit::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        // The serving thread's port once it listens, 0 when it could not.
        std::promise<quint16> listening;
        std::future<quint16> listened = listening.get_future();
        std::atomic<bool> sent{false};
        std::atomic<int> nextRead{-1};
        std::thread serving = serveOne(row.tls, listening, nullptr, [&](BasicSocket &taken) {
            // The system takes far less than the larger answer at once.
            shrinkSendBuffer(&taken);
            qel::HttpHeader first;
            if (row.minor >= 0 && !first.fromSocket(&taken, false))
                return;
            sent = taken.sendHttpHeader(&head) && taken.sendString(QString::fromLatin1(body.constData(), body.size()));
            if (row.minor == 1) {
                qel::HttpHeader next;
                nextRead = next.fromSocket(&taken, false) ? 1 : 0;
            }
            taken.close(kit::kHangGuardMs);
        });
        const quint16 port = awaited(listened, quint16(0));
        QByteArray received;
        if (row.tls) {
            std::unique_ptr<BasicSocket> client(BasicSocket::connectToHost("localhost", port, true, kit::kHangGuardMs));
            EXPECT_TRUE(client) << name;
            if (client) {
                EXPECT_TRUE(client->sendString(QString::fromLatin1(request)) && client->flushWrite(kit::kHangGuardMs))
                    << name;
                ::shutdown(int(client->getSocket()->socketDescriptor()), SHUT_WR);
                while (client->canRead(kit::kHangGuardMs))
                    received += client->getSocket()->readAll();
                received += client->getSocket()->readAll();
            }
        } else {
            const int client = loopback::connectTo(port);
            EXPECT_GE(client, 0) << name;
            if (row.minor >= 0) {
                EXPECT_TRUE(loopback::sendAll(client, request)) << name;
                ::shutdown(client, SHUT_WR);
            }
            received = loopback::receive(client, answer.size() + 1, kit::kHangGuardMs);
            ::close(client);
        }
        serving.join();
        std::printf("%s: %lld ms\n", name.c_str(), static_cast<long long>(timer.elapsed()));
        EXPECT_TRUE(sent) << name;
        EXPECT_EQ(received.size(), answer.size()) << name;
        EXPECT_TRUE(received == answer) << name;
        if (row.minor == 1)
            EXPECT_EQ(nextRead, 0) << name;
        // No read or write of the socket failed or ran out of time.
        QStringList failures;
        for (const QString &line : log.texts(qel::LOG_LEVEL_WARNING))
            if (line.startsWith("HttpHeader::") || line.startsWith("BasicSocket::") || line.startsWith("XSocket"))
                failures << line;
        EXPECT_TRUE(failures.isEmpty()) << name << ":\n" << failures.join('\n').toStdString();
    }
}

// A connection whose sender (a client, or a serving thread) closes while
// bytes its peer sent lie unread in its system, as a TLS server's session
// tickets do, and while its system still holds much of what it wrote (the
// peer's buffer is small and the peer has read nothing yet); once the close
// has begun, the peer sends a line more and reads. The close takes in what
// came and lets its system send the rest before the end, so the system ends
// the connection in order; a close that left bytes unread, or closed while
// its system still had to send, would be answered by a reset that drops the
// tail. A TLS close sends close_notify before the TCP end: the peer's TLS
// layer says so, as it does not for a connection cut below it.
TEST(XServer, ACloseDeliversTheTailItsSystemHoldsAndTlsSaysItsEnd)
{
    ASSERT_TRUE(certificates()) << "openssl could not make a certificate";
    const TrustTheCertificate trust;
    struct Row
    {
        bool tls;
        bool clientSends; // else the serving thread sends
    };
    const Row rows[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    constexpr int SENT = 256 * 1024;
    constexpr int PEER_BUFFER = 16 * 1024;
    // The sender's system takes all it writes at once.
    constexpr int SENDER_BUFFER = 2 * SENT;
    const QString tlsClosed = "The TLS/SSL connection has been closed";
    const QByteArray body = loopback::pattern(SENT);
    for (const Row &row : rows) {
        const std::string name = std::string(row.tls ? "TLS " : "plain ") + (row.clientSends ? "client" : "serving thread");
        std::promise<quint16> listening;
        std::future<quint16> listened = listening.get_future();
        // The sender has ended its handshake, so it leaves the peer's bytes
        // in the system; the peer's bytes are out; the sender's close begins.
        std::promise<bool> senderReady;
        std::future<bool> senderIsReady = senderReady.get_future();
        std::promise<bool> peerSent;
        std::future<bool> peerHasSent = peerSent.get_future();
        std::promise<bool> closing;
        std::future<bool> senderCloses = closing.get_future();
        std::atomic<int> flushed{-1};
        QByteArray received;
        QStringList peerErrors;
        kit::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        // Writes the body once the peer's bytes have come, unread, and closes.
        const auto send = [&](BasicSocket &sender) {
            const int fd = int(sender.getSocket()->socketDescriptor());
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SENDER_BUFFER, sizeof SENDER_BUFFER);
            // A TLS client's last handshake message goes out.
            sender.getSocket()->flush();
            senderReady.set_value(true);
            awaited(peerHasSent, false);
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, kit::kHangGuardMs);
            flushed = sender.sendString(QString::fromLatin1(body.constData(), body.size()))
                    && sender.flushWrite(kit::kHangGuardMs)
                ? 1
                : 0;
            closing.set_value(true);
            sender.close(kit::kHangGuardMs);
        };
        // Sends a line the sender never reads, and one more once the sender
        // closes, and reads to the end.
        const auto receive = [&](BasicSocket &peer) {
            QObject::connect(
                peer.getSocket(), &QAbstractSocket::errorOccurred, peer.getSocket(),
                [&peerErrors, &peer](QAbstractSocket::SocketError) { peerErrors << peer.errorString(); },
                Qt::DirectConnection);
            // A TLS client's last handshake message goes out.
            peer.getSocket()->flush();
            awaited(senderIsReady, false);
            peerSent.set_value(peer.sendStringCRLF("unread") && peer.flushWrite(kit::kHangGuardMs));
            awaited(senderCloses, false);
            peer.sendStringCRLF("late");
            while (peer.canRead(kit::kHangGuardMs))
                received += peer.getSocket()->readAll();
            received += peer.getSocket()->readAll();
        };
        const auto smallReceiveBuffer = [&](XServer &server) {
            // Connections inherit the listener's buffer size.
            if (row.clientSends)
                ::setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &PEER_BUFFER, sizeof PEER_BUFFER);
        };
        std::thread serving = serveOne(row.tls, listening, smallReceiveBuffer, [&](BasicSocket &taken) {
            if (row.tls && !qobject_cast<QSslSocket *>(taken.getSocket())->waitForEncrypted(kit::kHangGuardMs))
                return;
            if (row.clientSends)
                receive(taken);
            else
                send(taken);
        });
        const quint16 port = awaited(listened, quint16(0));
        if (row.clientSends) {
            std::unique_ptr<BasicSocket> client(BasicSocket::connectToHost("localhost", port, row.tls, kit::kHangGuardMs));
            EXPECT_TRUE(client) << name;
            if (client)
                send(*client);
        } else {
            // A peer whose buffer is small from the connection's start on.
            const int fd = loopback::connectTo(port, PEER_BUFFER);
            std::unique_ptr<BasicSocket> client;
            if (row.tls) {
                auto *tls = new qel::XSocketSSL();
                client.reset(tls);
                tls->setSocketDescriptor(fd);
                tls->setPeerVerifyName("localhost");
                tls->startClientEncryption();
                EXPECT_TRUE(tls->waitForEncrypted(kit::kHangGuardMs)) << name;
            } else {
                auto *plain = new qel::XSocket();
                client.reset(plain);
                plain->setSocketDescriptor(fd);
            }
            receive(*client);
        }
        serving.join();
        std::printf("%s: %lld ms\n", name.c_str(), static_cast<long long>(timer.elapsed()));
        EXPECT_EQ(flushed, 1) << name;
        EXPECT_EQ(received.size(), body.size()) << name;
        EXPECT_TRUE(received == body) << name;
        if (row.tls)
            EXPECT_TRUE(peerErrors.contains(tlsClosed)) << name << ": " << peerErrors.join(", ").toStdString();
        EXPECT_FALSE(log.contains("not written")) << name << ":\n" << log.texts(qel::LOG_LEVEL_WARNING).join('\n').toStdString();
    }
}

// A client uploads far more than one slice and waits for the answer; its
// peer has answered at once and shut down its sending side (no TLS close),
// and then either reads nothing until the client has the answer or reads on
// at once. The client's system takes whole slices, so a wait that only
// writes while it can would write the whole upload first. The answer is
// read as soon as the wait begins, on TLS as on a plain socket, with little
// of the upload written; the peer's end is said once all of it went out.
TEST(XServer, AnAnswerSentBeforeThePeersEndIsReadAtOnce)
{
    ASSERT_TRUE(certificates()) << "openssl could not make a certificate";
    const TrustTheCertificate trust;
    struct Row
    {
        bool tls;
        bool drains;
    };
    const Row rows[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    constexpr int UPLOAD = 4 << 20;
    constexpr int LARGE = 4 << 20;
    const QByteArray body = loopback::pattern(UPLOAD);
    for (const Row &row : rows) {
        const std::string name = std::string(row.tls ? "TLS" : "plain")
            + (row.drains ? ", a peer that reads on" : ", a peer that reads nothing until answered");
        std::promise<quint16> listening;
        std::future<quint16> listened = listening.get_future();
        std::promise<bool> ended;
        std::future<bool> peerEnded = ended.get_future();
        std::promise<bool> answered;
        std::future<bool> clientAnswered = answered.get_future();
        QByteArray received;
        kit::LogCapture log;
        std::thread serving = serveOne(row.tls, listening, nullptr, [&](BasicSocket &taken) {
            const bool sent = taken.sendStringCRLF("413 Too Large") && taken.flushWrite(kit::kHangGuardMs);
            ::shutdown(int(taken.getSocket()->socketDescriptor()), SHUT_WR);
            ended.set_value(sent);
            if (!row.drains)
                awaited(clientAnswered, false);
            while (received.size() < UPLOAD && taken.canRead(kit::kHangGuardMs))
                received += taken.getSocket()->readAll();
            // Until the client leaves.
            while (taken.canRead(kit::kHangGuardMs))
                taken.getSocket()->readAll();
            taken.close(kit::kHangGuardMs);
        });
        const quint16 port = awaited(listened, quint16(0));
        std::unique_ptr<BasicSocket> client(BasicSocket::connectToHost("localhost", port, row.tls, kit::kHangGuardMs));
        EXPECT_TRUE(client) << name;
        QString answer;
        qint64 writtenAtAnswer = -1;
        if (client) {
            QTcpSocket *s = client->getSocket();
            const int fd = int(s->socketDescriptor());
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &LARGE, sizeof LARGE);
            // A TLS client's last handshake message goes out.
            s->flush();
            // The answer and the end are in the client's system.
            EXPECT_TRUE(awaited(peerEnded, false)) << name;
            pollfd p{fd, POLLRDHUP, 0};
            ::poll(&p, 1, kit::kHangGuardMs);
            qint64 written = 0;
            if (auto *tls = qobject_cast<QSslSocket *>(s))
                QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, [&written](qint64 n) { written += n; });
            else
                QObject::connect(s, &QAbstractSocket::bytesWritten, s, [&written](qint64 n) { written += n; });
            EXPECT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size()))) << name;
            QElapsedTimer timer;
            timer.start();
            while (!s->canReadLine() && client->canRead(kit::kHangGuardMs)) {
            }
            writtenAtAnswer = written;
            std::printf("%s: the answer after %lld ms, with %lld of %d bytes written\n", name.c_str(),
                        static_cast<long long>(timer.elapsed()), static_cast<long long>(writtenAtAnswer), UPLOAD);
            answer = client->receiveString(1024);
            answered.set_value(true);
            EXPECT_FALSE(client->canRead(kit::kHangGuardMs)) << name << ": the peer's end";
            client->close(kit::kHangGuardMs);
        } else {
            answered.set_value(false);
        }
        serving.join();
        EXPECT_EQ(answer, "413 Too Large") << name;
        EXPECT_LT(writtenAtAnswer, UPLOAD / 2) << name;
        EXPECT_EQ(received.size(), body.size()) << name;
        EXPECT_TRUE(received == body) << name;
        EXPECT_FALSE(log.contains("not written")) << name;
    }
}

// The tests over TLS, with the certificate above.
class Tls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = certificates();
        ASSERT_TRUE(dir) << "openssl could not make a certificate";
        ASSERT_TRUE(QSslSocket::supportsSsl());
        saved = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(saved); }

    static QString file(const char *name) { return certificateFile(name); }

    // A TLS echo server on its own thread: takes one client and sends back one line.
    struct EchoServer
    {
        std::atomic<quint16> port{0};
        std::atomic<bool> tookOne{false};
        std::atomic<bool> wasSsl{false};
        std::atomic<bool> stop{false};
        std::thread thread;

        void start()
        {
            thread = std::thread([this] {
                QSslConfiguration config;
                if (!XServer::setupSSLConfig(config, file("cert.pem"), file("key.pem")))
                    return;
                XServer server;
                server.sslConfiguration = &config;
                if (!server.listen(QHostAddress::LocalHost, 0))
                    return;
                port = server.serverPort();
                std::unique_ptr<BasicSocket> s;
                for (int i = 0; i < kit::kHangGuardMs / 50 && !s && !stop; ++i)
                    s.reset(server.pollForNextSocket(50));
                if (!s)
                    return;
                tookOne = true;
                wasSsl = s->isSSL();
                // The serving side's waits drive its handshake.
                for (int i = 0; i < kit::kHangGuardMs / 100 && !s->getSocket()->canReadLine(); ++i) {
                    if (!s->canRead(100) && s->state() != QAbstractSocket::ConnectedState)
                        break;
                }
                const QString line = s->receiveString(1024);
                if (!line.isEmpty()) {
                    s->sendStringCRLF(line);
                    s->flushWrite(kit::kHangGuardMs);
                }
                s->close(kit::kHangGuardMs);
            });
            for (int i = 0; i < kit::kHangGuardMs / 10 && port == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        void join()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    };

    // One TLS connection on loopback: `serve` runs on the server's own
    // thread with the socket it accepted (not at all when none came), and
    // `client` is connected to it on the test's thread (null when the server
    // could not listen or the handshake failed). `prepare` sees the
    // listening server before its port is given out.
    class OneConnection
    {
    public:
        explicit OneConnection(std::function<void(BasicSocket &)> serve,
                               std::function<void(XServer &)> prepare = nullptr)
        {
            thread = std::thread([this, serve = std::move(serve), prepare = std::move(prepare)] {
                QSslConfiguration config;
                XServer xserver;
                if (!listenTls(xserver, config)) {
                    listening = false;
                    return;
                }
                if (prepare)
                    prepare(xserver);
                port = xserver.serverPort();
                std::unique_ptr<BasicSocket> taken(xserver.pollForNextSocket(kit::kHangGuardMs));
                if (taken)
                    serve(*taken);
            });
            for (int i = 0; i < kit::kHangGuardMs / 10 && port == 0 && listening; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (port != 0)
                client.reset(BasicSocket::connectToHost("localhost", port, true, kit::kHangGuardMs));
        }
        ~OneConnection() { join(); }
        OneConnection(const OneConnection &) = delete;
        OneConnection &operator=(const OneConnection &) = delete;

        void join()
        {
            if (thread.joinable())
                thread.join();
        }

        std::unique_ptr<BasicSocket> client;

    private:
        std::atomic<quint16> port{0};
        std::atomic<bool> listening{true};
        std::thread thread;
    };

    const QTemporaryDir *dir = nullptr;
    QSslConfiguration saved;
};

TEST_F(Tls, UntrustedCertificateGivesNull)
{
    EchoServer server;
    server.start();
    ASSERT_NE(server.port, 0);
    kit::LogCapture log;
    EXPECT_EQ(BasicSocket::connectToHost("127.0.0.1", server.port, true, kit::kHangGuardMs), nullptr);
    server.join();
    EXPECT_TRUE(log.contains("TLS handshake with 127.0.0.1:"));
    EXPECT_TRUE(server.tookOne);
    EXPECT_TRUE(server.wasSsl);
}

TEST_F(Tls, TrustedCertificateCarriesALine)
{
    trustTheCertificate();
    for (const char *host : {"127.0.0.1", "localhost"}) {
        EchoServer server;
        server.start();
        ASSERT_NE(server.port, 0);
        std::unique_ptr<BasicSocket> client(BasicSocket::connectToHost(host, server.port, true, kit::kHangGuardMs));
        if (!client) {
            server.join();
            FAIL() << host;
        }
        EXPECT_TRUE(client->isSSL());
        EXPECT_TRUE(client->sendStringCRLF("secret line"));
        for (int i = 0; i < kit::kHangGuardMs / 100 && !client->getSocket()->canReadLine(); ++i)
            client->canRead(100);
        EXPECT_EQ(client->receiveString(1024), "secret line") << host;
        server.join();
    }
}

TEST_F(Tls, ConnectByHttpsUrl)
{
    trustTheCertificate();
    EchoServer server;
    server.start();
    ASSERT_NE(server.port, 0);
    std::unique_ptr<BasicSocket> client(
        BasicSocket::connectToHost(QUrl(QString("https://localhost:%1/").arg(int(server.port))), kit::kHangGuardMs));
    EXPECT_TRUE(client && client->isSSL());
    client.reset();
    server.join();
}

// The same over TLS: an accepted TLS socket sends two writes and closes; the
// client reads every byte before the connection ends.
TEST_F(Tls, CloseDeliversEveryByteOverTls)
{
    trustTheCertificate();
    const QByteArray head = "HTTP/1.0 200 OK\r\n\r\n";
    const QByteArray body = loopback::pattern((1 << 20) - head.size());
    std::atomic<bool> sent{false};
    kit::LogCapture log;
    OneConnection connection([&](BasicSocket &taken) {
        sent = taken.sendString(QString::fromLatin1(head.constData(), head.size())) && taken.sendString(QString::fromLatin1(body.constData(), body.size()));
        taken.close(kit::kHangGuardMs);
    });
    std::unique_ptr<BasicSocket> &client = connection.client;
    QByteArray received;
    if (client) {
        QTcpSocket *s = client->getSocket();
        while (received.size() <= (1 << 20)) {
            if (s->bytesAvailable() == 0 && !s->waitForReadyRead(kit::kHangGuardMs))
                break;
            received += s->readAll();
        }
    }
    connection.join();
    ASSERT_TRUE(client);
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.size(), 1 << 20);
    EXPECT_TRUE(received == head + body);
    EXPECT_FALSE(log.contains("not written"));
}

// A client that sends far more than one slice and never waits: its event
// loop alone writes the rest, and the serving side reads every byte.
TEST_F(Tls, AClientsEventLoopWritesEveryByteItSent)
{
    trustTheCertificate();
    const QByteArray body = loopback::pattern(1 << 20);
    std::atomic<bool> whole{false};
    QByteArray received;
    OneConnection connection([&](BasicSocket &taken) {
        while (received.size() < body.size() && taken.canRead(kit::kHangGuardMs))
            received += taken.getSocket()->readAll();
        whole = true;
    });
    std::unique_ptr<BasicSocket> &client = connection.client;
    if (client) {
        EXPECT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size())));
        QElapsedTimer timer;
        timer.start();
        while (!whole && timer.elapsed() < kit::kHangGuardMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    connection.join();
    ASSERT_TRUE(client);
    EXPECT_EQ(received.size(), body.size());
    EXPECT_TRUE(received == body);
}

// A kept-alive TLS connection: the server answers far more than one slice
// and then reads the next request on the same connection, as an HTTP/1.1
// server does. Its read wait writes the answer out: the client gets all of
// it, sends its second request, and the server's read returns that request.
// A server that wrote the rest only once its read gave up would fail that
// read with its time-out line.
TEST_F(Tls, AKeptAliveAnswerGoesOutWhileTheServerReadsTheNextRequest)
{
    trustTheCertificate();
    qel::HttpHeader head(200, "OK", 1);
    const QByteArray body = loopback::pattern(1 << 20);
    head.addKeyVal("Content-Length: " + QString::number(body.size()));
    const QByteArray answer = head.toStringCRLF().toLatin1() + body;
    std::atomic<int> firstRead{-1};
    std::atomic<int> secondRead{-1};
    QString secondResource;
    kit::LogCapture log;
    OneConnection connection([&](BasicSocket &taken) {
        qel::HttpHeader first;
        firstRead = first.fromSocket(&taken, false) ? 1 : 0;
        if (firstRead == 0)
            return;
        taken.sendHttpHeader(&head);
        taken.sendString(QString::fromLatin1(body.constData(), body.size()));
        qel::HttpHeader second;
        secondRead = second.fromSocket(&taken, false) ? 1 : 0;
        secondResource = second.getResource();
        taken.close(kit::kHangGuardMs);
    });
    std::unique_ptr<BasicSocket> &client = connection.client;
    QByteArray received;
    if (client) {
        EXPECT_TRUE(client->sendString("GET /first HTTP/1.1\r\nHost: localhost\r\n\r\n"));
        while (received.size() < answer.size() && client->canRead(kit::kHangGuardMs))
            received += client->getSocket()->readAll();
        EXPECT_TRUE(client->sendString("GET /second HTTP/1.1\r\nHost: localhost\r\n\r\n"));
        // The server closes once it has read the request.
        while (client->canRead(kit::kHangGuardMs))
            received += client->getSocket()->readAll();
    }
    connection.join();
    ASSERT_TRUE(client);
    EXPECT_EQ(firstRead, 1);
    EXPECT_EQ(received.size(), answer.size());
    EXPECT_TRUE(received == answer);
    EXPECT_EQ(secondRead, 1);
    EXPECT_EQ(secondResource, "/second");
    // No read or write of the socket failed or ran out of time.
    const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
    QStringList failures;
    for (const QString &line : warnings)
        if (line.startsWith("HttpHeader::") || line.startsWith("BasicSocket::"))
            failures << line;
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// A blocking TLS client sends a request far larger than one slice and waits
// for the answer, which its peer gives only once it has every byte: the
// client's read wait writes the request out, and the answer comes. A peer
// that shuts down its sending side after the first megabyte and reads on
// still gets every byte while the client waits: the wait says the end once
// nothing is left to write.
TEST_F(Tls, ABlockingClientsRequestGoesOutWhileItWaitsForTheAnswer)
{
    trustTheCertificate();
    struct Row
    {
        const char *name;
        bool halfClose;
        int bytes;
    };
    const Row rows[] = {{"answer", false, 1 << 20}, {"half-closing peer", true, 2 << 20}};
    const QByteArray longest = loopback::pattern(2 << 20);
    for (const Row &row : rows) {
        const QByteArray body = longest.left(row.bytes);
        std::atomic<bool> answered{false};
        QByteArray received;
        kit::LogCapture log;
        // Small buffers on both ends: the system holds far less than the
        // request, whose rest is still to be written when the peer's end comes.
        const auto smallReceiveBuffer = [&row](XServer &xserver) {
            const int small = row.halfClose ? SMALL_BUFFER : 0;
            if (small > 0)
                ::setsockopt(int(xserver.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        };
        OneConnection connection([&](BasicSocket &taken) {
            while (received.size() < body.size() && taken.canRead(kit::kHangGuardMs)) {
                const bool shut = received.size() >= (1 << 20);
                received += taken.getSocket()->readAll();
                if (row.halfClose && !shut && received.size() >= (1 << 20))
                    ::shutdown(int(taken.getSocket()->socketDescriptor()), SHUT_WR);
            }
            if (received.size() < body.size() || row.halfClose)
                return;
            answered = taken.sendStringCRLF("all there") && taken.flushWrite(kit::kHangGuardMs);
            // Until the client has read the answer and leaves.
            while (taken.canRead(kit::kHangGuardMs))
                taken.getSocket()->readAll();
            taken.close(kit::kHangGuardMs);
        }, smallReceiveBuffer);
        std::unique_ptr<BasicSocket> &client = connection.client;
        QString answer;
        if (client) {
            if (row.halfClose)
                shrinkSendBuffer(client.get());
            EXPECT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size()))) << row.name;
            while (!client->getSocket()->canReadLine() && client->canRead(kit::kHangGuardMs)) {
            }
            answer = client->receiveString(1024);
            client->close(kit::kHangGuardMs);
        }
        connection.join();
        ASSERT_TRUE(client) << row.name;
        if (!row.halfClose) {
            EXPECT_EQ(answer, "all there");
            EXPECT_TRUE(answered);
        }
        EXPECT_EQ(received.size(), body.size()) << row.name;
        EXPECT_TRUE(received == body) << row.name;
        EXPECT_FALSE(log.contains("not written")) << row.name << ":\n" << log.texts().join('\n').toStdString();
    }
}

// A TLS client with a large queue polls for an answer with a short canRead
// while its peer reads every byte as fast as it comes (or has half-closed
// its end and still reads). The wait keeps its limit: after the limit it
// hands the TLS layer one slice more at most (the layer may hold one
// already), however much the system would still take. A wait that writes
// on while the system takes all writes the whole queue.
TEST_F(Tls, AShortReadWaitKeepsItsLimitWhileThePeerReads)
{
    trustTheCertificate();
    struct Row
    {
        int ms;
        bool halfClose;
    };
    const Row rows[] = {{0, false}, {200, false}, {200, true}};
    constexpr int CHUNK = 16 << 20;
    constexpr int CHUNKS = 8;
    constexpr qint64 LATE_MAX = 2 * 256 * 1024; // two slices
    const QByteArray chunk = loopback::pattern(CHUNK);
    const QString text = QString::fromLatin1(chunk.constData(), chunk.size());
    for (const Row &row : rows) {
        const std::string name = "canRead(" + std::to_string(row.ms) + (row.halfClose ? "), half-closed peer" : ")");
        OneConnection connection([&row](BasicSocket &taken) {
            auto *tls = qobject_cast<QSslSocket *>(taken.getSocket());
            if (!tls->waitForEncrypted(kit::kHangGuardMs))
                return;
            // From here on the peer takes the stream as it is, undecrypted.
            const int fd = int(tls->socketDescriptor());
            if (row.halfClose)
                ::shutdown(fd, SHUT_WR);
            qint64 got = 0;
            loopback::readToEnd(fd, got, kit::kHangGuardMs);
        });
        std::unique_ptr<BasicSocket> &client = connection.client;
        ASSERT_TRUE(client) << name;
        auto *tls = qobject_cast<QSslSocket *>(client->getSocket());
        for (int i = 0; i < CHUNKS; ++i)
            ASSERT_TRUE(client->sendString(text)) << name;
        QElapsedTimer whole;
        QElapsedTimer sinceFirst;
        qint64 late = 0;
        // The clear-text bytes the TLS layer took after the limit, timed from
        // the first bytes the wait hands over, never before the wait's own
        // start: a test thread held up between here and the wait would
        // otherwise count the wait's last bytes before its limit as late.
        QObject::connect(tls, &QSslSocket::bytesWritten, tls, [&](qint64 n) {
            if (!sinceFirst.isValid())
                sinceFirst.start();
            if (sinceFirst.elapsed() >= row.ms)
                late += n;
        });
        whole.start();
        EXPECT_FALSE(client->canRead(row.ms)) << name;
        const qint64 elapsed = whole.elapsed();
        std::printf("TLS %s with %d bytes queued: %lld ms, %lld bytes handed over after the limit\n", name.c_str(),
                    CHUNK * CHUNKS, static_cast<long long>(elapsed), static_cast<long long>(late));
        EXPECT_LE(late, LATE_MAX) << name;
        kit::LogCapture log;
        client->close(0);
        connection.join();
    }
}

// A TLS client whose peer takes nothing: close(500) and flushWrite(500) give
// up at their limit, also a close(500) after a flushWrite(500) that gave up.
// Both ends' buffers are small, so the system holds well under 1 MiB of the
// stream; a call that encrypts the whole queue before it looks at the clock
// encrypts all of it, one that hands the TLS layer its bytes in slices
// encrypts only what the buffers took and one slice more. The bytes a close
// drops are what the peer then finds it missed, less what the system held:
// the buffers are tiny, so that margin is far below the slice the TLS layer
// holds, and a count of bytes the peer got is over the whole.
TEST_F(Tls, AnExpiredWriteOutEncryptsNoMoreThanTheBuffersTake)
{
    trustTheCertificate();
    constexpr int QUEUED = 4 << 20;
    constexpr qint64 ENCRYPTED_MAX = 2 << 20;
    const QByteArray body = loopback::pattern(QUEUED);
    struct Row
    {
        const char *call;
        bool flush;
        bool close;
    };
    const Row rows[] = {{"close(500)", false, true},
                        {"flushWrite(500)", true, false},
                        {"close(500) after flushWrite(500)", true, true}};
    for (const Row &row : rows) {
        const char *call = row.call;
        std::atomic<bool> done{false};
        std::atomic<qint64> got{-1};
        OneConnection connection(
            [&done, &got, &row](BasicSocket &taken) {
                // Finishes the handshake, then reads nothing until the client's
                // call is over; after a close it reads what it got.
                auto *tls = qobject_cast<QSslSocket *>(taken.getSocket());
                tls->waitForEncrypted(kit::kHangGuardMs);
                qint64 read = 0;
                while (!done)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (!row.close)
                    return;
                while (taken.canRead(kit::kHangGuardMs))
                    read += tls->readAll().size();
                got = read + tls->readAll().size();
            },
            [](XServer &xserver) {
                const int small = TINY_BUFFER;
                ::setsockopt(int(xserver.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            });
        std::unique_ptr<BasicSocket> &client = connection.client;
        if (!client) {
            done = true;
            connection.join();
            FAIL() << "no TLS connection";
        }
        shrinkSendBuffer(client.get(), TINY_BUFFER);
        auto *tls = qobject_cast<QSslSocket *>(client->getSocket());
        qint64 encrypted = 0;
        // The clear-text bytes the TLS layer took from its buffer.
        QObject::connect(tls, &QSslSocket::bytesWritten, tls, [&encrypted](qint64 n) { encrypted += n; });
        ASSERT_TRUE(client->sendString(QString::fromLatin1(body.constData(), body.size())));
        kit::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        if (row.flush)
            EXPECT_FALSE(client->flushWrite(500)) << call;
        if (row.close)
            client->close(500);
        const qint64 elapsed = timer.elapsed();
        done = true;
        connection.join();
        std::printf("TLS %s with %d bytes queued: %lld ms, %lld bytes encrypted\n", call, QUEUED,
                    static_cast<long long>(elapsed), static_cast<long long>(encrypted));
        EXPECT_LE(encrypted, ENCRYPTED_MAX) << call;
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const std::string said = warnings.join('\n').toStdString();
        const QString prefix = row.close ? "BasicSocket::close, " : "BasicSocket::flushWrite, ";
        const qint64 left = numberAfter(warnings, prefix);
        EXPECT_GE(left, QUEUED - ENCRYPTED_MAX) << call << ":\n" << said;
        const QString line = row.close
            ? QString("%1%2 bytes not written within 500 ms are dropped").arg(prefix).arg(left)
            : QString("%1%2 bytes not written within 500 ms").arg(prefix).arg(left);
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, line)) << call << ":\n" << said;
        if (!row.close)
            continue;
        std::printf("TLS %s: the peer got %lld bytes, counted as lost %lld\n", call, static_cast<long long>(got.load()),
                    static_cast<long long>(left));
        EXPECT_LE(got + left, QUEUED + TLS_OVERHEAD_MAX)
            << call << ": the peer got " << got << ", counted as lost " << left;
        EXPECT_GE(got + left, QUEUED - TINY_SYSTEM_MAX)
            << call << ": the peer got " << got << ", counted as lost " << left;
    }
}

// Plain text or other bytes on the TLS port end the handshake: the serving
// side says so once at WARN with the socket's TLS error, not as an orderly
// close of the peer.
TEST_F(Tls, PlainTextOnTheTlsPortIsATlsError)
{
    const QByteArray rows[] = {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", loopback::pattern(300)};
    QSslConfiguration config;
    ASSERT_TRUE(XServer::setupSSLConfig(config, file("cert.pem"), file("key.pem")));
    for (const QByteArray &bytes : rows) {
        XServer server;
        server.sslConfiguration = &config;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        const int client = loopback::connectTo(server.serverPort());
        ASSERT_GE(client, 0);
        ASSERT_TRUE(loopback::sendAll(client, bytes));
        std::unique_ptr<BasicSocket> taken(server.pollForNextSocket(kit::kHangGuardMs));
        ASSERT_TRUE(taken);
        kit::LogCapture log;
        qel::HttpHeader request;
        EXPECT_FALSE(request.fromSocket(taken.get(), false));
        const QString why = taken->errorString();
        EXPECT_EQ(taken->getSocket()->error(), QAbstractSocket::SslHandshakeFailedError) << why.toStdString();
        QStringList said;
        for (const QString &line : log.texts())
            if (line.startsWith("HttpHeader::fromSocket"))
                said << line;
        EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "HttpHeader::fromSocket, read 1.... ?: " + why))
            << log.texts().join('\n').toStdString();
        EXPECT_FALSE(log.contains("peer closed"));
        ::close(client);
    }
}

// The first record a TLS client sends: its hello, taken from a Qt client
// that a plain listener never answers.
QByteArray clientHello()
{
    loopback::Listener listener;
    std::thread client([port = listener.port()] {
        QSslSocket s;
        s.connectToHostEncrypted("localhost", port);
        s.waitForEncrypted(kit::kHangGuardMs);
    });
    const int fd = listener.accept(kit::kHangGuardMs);
    QByteArray hello = loopback::receive(fd, 5);
    if (hello.size() == 5)
        hello += loopback::receive(fd, quint8(hello.at(3)) << 8 | quint8(hello.at(4)));
    ::close(fd);
    client.join();
    return hello;
}

// A client that leaves before its TLS handshake is done is no orderly end:
// the serving side says so once at WARN. A client that ends after its
// handshake, as a kept-alive one does between requests, ends in order.
TEST_F(Tls, AnAbandonedHandshakeIsNoOrderlyEnd)
{
    trustTheCertificate();
    const QByteArray hello = clientHello();
    ASSERT_GT(hello.size(), 5);
    ASSERT_EQ(hello.at(0), 0x16) << "a handshake record";
    enum class Client { Raw, RawReset, Tls };
    struct Row
    {
        const char *name;
        Client client;
        QByteArray bytes;
        bool orderly;
    };
    const Row rows[] = {
        {"nothing, then close", Client::Raw, QByteArray(), false},
        {"hello, then close", Client::Raw, hello, false},
        {"hello, then reset", Client::RawReset, hello, false},
        {"cut hello, then close", Client::Raw, hello.left(hello.size() / 2), false},
        {"handshake, then close", Client::Tls, QByteArray(), true},
    };
    QSslConfiguration config;
    ASSERT_TRUE(XServer::setupSSLConfig(config, file("cert.pem"), file("key.pem")));
    for (const Row &row : rows) {
        kit::LogCapture log;
        std::atomic<quint16> port{0};
        std::atomic<bool> listening{true};
        std::atomic<int> read{-1};
        std::thread server([&] {
            XServer xserver;
            xserver.sslConfiguration = &config;
            if (!xserver.listen(QHostAddress::LocalHost, 0)) {
                listening = false;
                return;
            }
            port = xserver.serverPort();
            std::unique_ptr<BasicSocket> taken(xserver.pollForNextSocket(kit::kHangGuardMs));
            if (!taken)
                return;
            qel::HttpHeader request;
            read = request.fromSocket(taken.get(), false) ? 1 : 0;
        });
        for (int i = 0; i < 6000 && port == 0 && listening; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (row.client == Client::Tls) {
            std::unique_ptr<BasicSocket> client(BasicSocket::connectToHost("localhost", port, true, kit::kHangGuardMs));
            EXPECT_TRUE(client) << row.name;
            // The client's last handshake message goes out before the end.
            if (client)
                client->close(kit::kHangGuardMs);
        } else {
            const int fd = loopback::connectTo(port);
            EXPECT_GE(fd, 0) << row.name;
            EXPECT_TRUE(loopback::sendAll(fd, row.bytes)) << row.name;
            if (row.client == Client::RawReset) {
                const struct linger none = {1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &none, sizeof none);
            }
            ::close(fd);
        }
        server.join();
        EXPECT_EQ(read, 0) << row.name;
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const QStringList infos = log.texts(qel::LOG_LEVEL_INFO);
        const std::string all = log.texts().join('\n').toStdString();
        if (row.orderly) {
            EXPECT_TRUE(warnings.isEmpty()) << row.name << ":\n" << all;
            EXPECT_TRUE(infos.contains("HttpHeader::fromSocket, the peer closed the connection")) << row.name << ":\n"
                                                                                                   << all;
        } else {
            EXPECT_EQ(warnings.size(), 1) << row.name << ":\n" << all;
            EXPECT_TRUE(!warnings.isEmpty() && warnings.first().contains("before the TLS handshake completed"))
                << row.name << ":\n" << all;
            EXPECT_FALSE(log.contains("the peer closed the connection")) << row.name << ":\n" << all;
        }
    }
}

TEST_F(Tls, SetupRefusesMissingOrUnreadableFiles)
{
    const QString garbage = dir->filePath("garbage.pem");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    }
    struct Row
    {
        QString cert;
        QString key;
        QString message;
    };
    const Row rows[] = {
        {file("none.pem"), file("key.pem"), "cannot open sslCertFile " + file("none.pem")},
        {file("cert.pem"), file("none.pem"), "cannot open sslKeyFile " + file("none.pem")},
        {garbage, file("key.pem"), "no readable certificate in sslCertFile " + garbage},
        {file("cert.pem"), garbage, "no readable RSA key in sslKeyFile " + garbage},
        {file("cert.pem"), file("cert.pem"), "no readable RSA key in sslKeyFile " + file("cert.pem")},
        {file("cert.pem"), file("otherkey.pem"),
         "the key in sslKeyFile " + file("otherkey.pem") + " does not belong to the certificate in sslCertFile "
             + file("cert.pem")},
    };
    for (const Row &row : rows) {
        kit::LogCapture log;
        QSslConfiguration config;
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        const QSslConfiguration before = config;
        EXPECT_FALSE(XServer::setupSSLConfig(config, row.cert, row.key)) << row.message.toStdString();
        EXPECT_TRUE(config == before) << row.message.toStdString();
        EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).join('\n').contains(row.message)) << row.message.toStdString();
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 1) << row.message.toStdString();
    }
    QSslConfiguration other;
    EXPECT_TRUE(XServer::setupSSLConfig(other, file("othercert.pem"), file("otherkey.pem")));
    QSslConfiguration config;
    ASSERT_TRUE(XServer::setupSSLConfig(config, file("cert.pem"), file("key.pem")));
    EXPECT_FALSE(config.localCertificate().isNull());
    EXPECT_FALSE(config.privateKey().isNull());
    EXPECT_EQ(config.peerVerifyMode(), QSslSocket::VerifyNone);
    EXPECT_EQ(config.protocol(), QSsl::SecureProtocols);
}

} // namespace
