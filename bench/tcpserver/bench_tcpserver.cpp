// Blocking server sockets against a bare event-driven echo.
//  Lines of the machine's /usr/include headers (first argument: megabytes to
//  take, default 32, 0 for all) are split over 8 client threads, which send
//  their share and read the echoes; every echo is checked byte for byte.
//  (a) XServer + pollForNextSocket, one thread per accepted socket echoing
//      with receiveString / sendStringCRLF;
//  (b) a QTcpServer on this thread's event loop, readyRead -> write.
//  Then 1000 connect-and-close rounds against each. Median of 3 runs each;
//  wall time, CPU seconds and peak memory are printed beside the figures.
//  With the argument "keepalive" instead: (c) HTTP/1.1 keep-alive answers of
//  1 and 16 MiB from a blocking XServer thread (HttpHeader::fromSocket,
//  sendString, then the read wait for the next request writes the answer
//  out) to curl, plain and TLS side by side. curl fetches the answer five
//  times over one connection; the first (connect, handshake) is not counted.
//  "keepalive 16 plain" runs one row only.

#include "qel/BasicSocket.h"
#include "qel/HttpHeader.h"
#include "qel/XServer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One client thread, share and connection per client.
constexpr int CLIENTS = 8;
// Connect-and-close rounds per server in each run.
constexpr int ROUNDS = 1000;
// Odd, so each median is one middle run.
constexpr int RUNS = 3;
// Longer lines are dropped from the data; the blocking echo passes MAX_LINE + 1 as its receive
// limit.
constexpr int MAX_LINE = 4000;

// One client's part. sent and expected differ only in their line ends, because both echoes answer
// each LF-ended line with the line plus CR LF.
struct Share
{
    QByteArray sent;     // lines ended by LF
    QByteArray expected; // the same lines ended by CR LF
    qint64 lines = 0;
};

// The header lines: no CR and no NUL (the echo is text), none longer than MAX_LINE.
std::vector<Share> loadShares(qint64 limitBytes, qint64 &totalLines)
{
    std::vector<Share> shares(CLIENTS);
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/include"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Sorting the paths keeps the data the same from run to run on one machine, whatever order the
    // iterator yields.
    files.sort();
    qint64 taken = 0;
    totalLines = 0;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A file that ends in LF yields an empty last piece, which is kept as an empty line.
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (QByteArray line : lines) {
            // With CR removed, no line carries a CR of its own, so every CR in expected comes from
            // an echo.
            line.replace('\r', "");
            if (line.contains('\0') || line.size() > MAX_LINE)
                continue;
            Share &s = shares[std::size_t(totalLines % CLIENTS)];
            s.sent += line + '\n';
            s.expected += line + "\r\n";
            ++s.lines;
            ++totalLines;
            // Counts the bytes sent, LF included, for the limit.
            taken += line.size() + 1;
        }
        // The limit is checked only after a whole file, so the data can run past it by up to one
        // file; 0 (or less) takes every file.
        if (limitBytes > 0 && taken >= limitBytes)
            break;
    }
    return shares;
}

// Blocking IPv4 socket to loopback; returns -1 when the connect fails.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the share and reads the echo at the same time; true when the echo
// is exactly the expected bytes.
bool runClient(quint16 port, const Share &share)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return false;
    QByteArray got;
    got.reserve(share.expected.size());
    qint64 sent = 0;
    char buf[65536];
    // Ends once as many bytes as expected have arrived. Surplus bytes in the last recv make got
    // longer, and the comparison then fails.
    while (got.size() < share.expected.size()) {
        // Sending and reading go through one poll loop because sending everything first could fill
        // the buffers both ways and stall client and server. POLLOUT is asked for only while
        // unsent bytes remain.
        pollfd p{fd, short(POLLIN | (sent < share.sent.size() ? POLLOUT : 0)), 0};
        // Ten seconds without any event ends the loop, and the comparison below then decides.
        if (::poll(&p, 1, 10000) <= 0)
            break;
        if (p.revents & POLLIN) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // 0 means the peer closed; a negative value means an error.
            if (n <= 0)
                break;
            got.append(buf, int(n));
        }
        if ((p.revents & POLLOUT) && sent < share.sent.size()) {
            // At most 64 KiB per send. MSG_NOSIGNAL turns a closed peer into an error return
            // instead of SIGPIPE.
            const ssize_t n = ::send(fd, share.sent.constData() + sent,
                                     size_t(std::min<qint64>(share.sent.size() - sent, 65536)), MSG_NOSIGNAL);
            if (n < 0)
                break;
            sent += n;
        }
    }
    ::close(fd);
    return got == share.expected;
}

// One connect, then wait for the server to close it.
bool connectRound(quint16 port)
{
    // Succeeds only when the socket turns readable within 10 s and recv returns 0, that is, the
    // server closed without sending anything.
    const int fd = connectTo(port);
    if (fd < 0)
        return false;
    char c;
    pollfd p{fd, POLLIN, 0};
    const bool ok = ::poll(&p, 1, 10000) == 1 && ::recv(fd, &c, 1, 0) == 0;
    ::close(fd);
    return ok;
}

struct Usage
{
    double cpu = 0;
    long maxRssKb = 0;
};

// RUSAGE_SELF covers every thread of the process, so the CPU figure includes the client threads as
// well as the server.
Usage usageNow()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    Usage r;
    // User plus system time, whole seconds plus microseconds.
    r.cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    // On Linux ru_maxrss is given in kilobytes and is the peak, never the current size.
    r.maxRssKb = u.ru_maxrss;
    return r;
}

struct Result
{
    double ms = 0;
    double cpu = 0;
    bool ok = true;
};

// Sorts a copy; v must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- (a) XServer, one thread per accepted socket ------------------------------

void echoBlocking(qel::BasicSocket *s)
{
    // The QTcpSocket is used only to test canReadLine. Each whole buffered line is echoed, and the
    // loop ends when canRead(10000) returns false.
    QTcpSocket *q = s->getSocket();
    for (;;) {
        while (q->canReadLine())
            s->sendStringCRLF(s->receiveString(MAX_LINE + 1));
        if (!s->canRead(10000))
            break;
    }
    // The handler thread owns s after the accept and deletes it itself.
    s->close(1000);
    delete s;
}

// Serves `clients` connections on this thread with the blocking server while
// `work` runs the clients; returns when both are done.
Result withXServer(int clients, const std::function<bool(quint16)> &work)
{
    // Port 0 lets the system pick a free port, which serverPort reads back. Accepting runs on this
    // thread while the driver thread runs the clients, and each accepted socket gets its own
    // handler thread.
    qel::XServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    const Usage before = usageNow();
    QElapsedTimer t;
    t.start();
    // Atomic because the driver thread writes it.
    std::atomic<bool> ok{true};
    std::thread driver([&] { ok = work(port); });
    std::vector<std::thread> handlers;
    // Stops early if no connection arrives within 10 s, and the driver's result then shows the
    // failure.
    for (int taken = 0; taken < clients;) {
        qel::BasicSocket *s = server.pollForNextSocket(10000);
        if (!s)
            break;
        ++taken;
        handlers.emplace_back(echoBlocking, s);
    }
    // The handlers end only after their connection has gone quiet or closed, so they are joined
    // after the driver.
    driver.join();
    for (std::thread &h : handlers)
        h.join();
    return {double(t.nsecsElapsed()) / 1e6, usageNow().cpu - before.cpu, ok};
}

// Connect rounds: the accepted socket is closed at once.
Result roundsXServer()
{
    // Each accepted socket is closed at once with close(0), which connectRound on the other side
    // sees as recv returning 0.
    qel::XServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    const Usage before = usageNow();
    QElapsedTimer t;
    t.start();
    std::atomic<bool> ok{true};
    std::thread driver([&] {
        for (int i = 0; i < ROUNDS; ++i)
            if (!connectRound(port))
                ok = false;
    });
    for (int taken = 0; taken < ROUNDS; ++taken) {
        qel::BasicSocket *s = server.pollForNextSocket(10000);
        if (!s)
            break;
        s->close(0);
        delete s;
    }
    driver.join();
    return {double(t.nsecsElapsed()) / 1e6, usageNow().cpu - before.cpu, ok};
}

// ---- (b) the bare event-driven echo -------------------------------------------

Result withEventServer(bool echo, const std::function<bool(quint16)> &work)
{
    // echo false closes every connection as soon as it is accepted, as roundsXServer does. All
    // sockets run on this thread's event loop, and the driver thread ends it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    QEventLoop loop;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // A single newConnection signal can stand for several pending sockets.
        while (QTcpSocket *s = server.nextPendingConnection()) {
            if (!echo) {
                s->close();
                s->deleteLater();
                continue;
            }
            // With s as the context, the connection goes away when s is deleted.
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                while (s->canReadLine()) {
                    QByteArray line = s->readLine();
                    // readLine keeps the LF; chopping it and adding CR LF yields exactly the
                    // expected bytes, since the lines hold no CR.
                    line.chop(1);
                    s->write(line + "\r\n");
                }
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    const Usage before = usageNow();
    QElapsedTimer t;
    t.start();
    std::atomic<bool> ok{true};
    std::thread driver([&] {
        ok = work(port);
        // Queued, so quit runs on the loop's thread; if work ends before exec starts, the posted
        // call waits and runs once exec begins.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    driver.join();
    // The result is read before the deferred deletes below, so the sockets' deletion is not timed.
    const Result r{double(t.nsecsElapsed()) / 1e6, usageNow().cpu - before.cpu, ok};
    // Runs the sockets' pending deleteLater calls before the server and loop go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return r;
}

// ---- (c) keep-alive answers to curl -------------------------------------------

constexpr int FETCHES = 5; // over one connection; the first is not counted

// Answers every request on the connection with `body` until the peer leaves.
void serveKeepAlive(qel::BasicSocket *s, const QString &body)
{
    // One request header, then one answer, per pass. The loop ends when a header cannot be read,
    // when the peer leaves, or when a send fails.
    for (;;) {
        qel::HttpHeader request;
        if (!request.fromSocket(s, false))
            break;
        qel::HttpHeader head(200, QStringLiteral("OK"), 1);
        head.setContenLen(body.size());
        head.setConnectionKeepAlive();
        if (!s->sendHttpHeader(&head) || !s->sendString(body))
            break;
    }
    s->close(10000);
    delete s;
}

// CPU figures are in seconds; ok needs every fetch to be complete.
struct KeepAliveResult
{
    double answerMs = 0; // median of the fetches after the first
    double serverCpu = 0;
    double curlCpu = 0;
    bool ok = false;
};

// RUSAGE_CHILDREN counts only children that have ended and been waited for, so curl's CPU shows up
// after waitForFinished.
double childCpu()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One curl run of FETCHES answers of `size` bytes against a server thread.
KeepAliveResult keepAliveRun(const QString &curl, const QTemporaryDir &certs, bool tls, int size)
{
    const QString body(size, QLatin1Char('x'));
    // The server thread publishes its port here; 0 means it is not listening yet.
    std::atomic<quint16> port{0};
    std::atomic<bool> failed{false};
    // The server blocks in accept and in its answers while this thread waits for curl, so it needs
    // a thread of its own.
    std::thread serverThread([&] {
        // Declared before the server, so the configuration that server.sslConfiguration points to
        // is destroyed after the server.
        QSslConfiguration config;
        qel::XServer server;
        if (tls) {
            if (!qel::XServer::setupSSLConfig(config, certs.filePath(QStringLiteral("cert.pem")),
                                              certs.filePath(QStringLiteral("key.pem")))) {
                failed = true;
                return;
            }
            server.sslConfiguration = &config;
        }
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            failed = true;
            return;
        }
        port = server.serverPort();
        qel::BasicSocket *s = server.pollForNextSocket(30000);
        if (s == nullptr) {
            failed = true;
            return;
        }
        serveKeepAlive(s, body);
    });
    // Waits until the server listens or has given up.
    while (port == 0 && !failed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    KeepAliveResult r;
    // r.ok stays false.
    if (failed) {
        serverThread.join();
        return r;
    }
    const QString url =
        QStringLiteral("%1://localhost:%2/").arg(tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port);
    // -w prints "bytes seconds" for each transfer; -s silences the progress meter.
    QStringList args{QStringLiteral("-s"), QStringLiteral("-w"), QStringLiteral("%{size_download} %{time_total}\n")};
    if (tls)
        args << QStringLiteral("--cacert") << certs.filePath(QStringLiteral("cert.pem"));
    // FETCHES URLs in one curl run, which curl serves over one reused connection.
    for (int i = 0; i < FETCHES; ++i)
        args << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
    const Usage before = usageNow();
    const double curlBefore = childCpu();
    QProcess p;
    p.start(curl, args);
    const bool finished = p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput();
    // serveKeepAlive returns once curl has closed the connection, so the join follows curl's exit.
    serverThread.join();
    r.serverCpu = usageNow().cpu - before.cpu;
    r.curlCpu = childCpu() - curlBefore;
    std::vector<double> times;
    bool sizes = true;
    // Only two-field lines, the -w lines, are read.
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2)
            continue;
        sizes = sizes && f[0].toLongLong() == size;
        times.push_back(f[1].toDouble() * 1000.0);
    }
    // Every fetch must be the full size, and there must be exactly FETCHES of them.
    r.ok = finished && p.exitCode() == 0 && sizes && int(times.size()) == FETCHES;
    if (!r.ok)
        std::printf("curl: exit %d, %s\n", p.exitCode(), out.left(200).constData());
    if (r.ok) {
        // The first fetch (connect, handshake) is dropped, and the median is taken over the
        // remaining 4.
        times.erase(times.begin());
        r.answerMs = median(times);
    }
    return r;
}

// `onlyMiB` > 0 and `only` ("plain", "tls") pick one row, for a profiler.
int keepAliveCase(int onlyMiB, const QByteArray &only)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (curl.isEmpty() || openssl.isEmpty()) {
        std::printf("keep-alive case: curl or openssl not found, not run\n");
        return 1;
    }
    // The certificate files are removed with this directory when the case returns.
    QTemporaryDir certs;
    QProcess gen;
    // A self-signed certificate for localhost; -nodes leaves the key unencrypted, so it can be
    // loaded without a pass phrase.
    gen.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                        QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                        QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost"),
                        QStringLiteral("-keyout"), certs.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                        certs.filePath(QStringLiteral("cert.pem"))});
    if (!gen.waitForFinished(60000) || gen.exitCode() != 0) {
        std::printf("keep-alive case: openssl could not make a certificate\n");
        return 1;
    }
    std::printf("(c) keep-alive answers to curl, %d fetches over one connection, median of the last %d, "
                "median of %d runs\n",
                FETCHES, FETCHES - 1, RUNS);
    std::printf("%8s %6s %12s %10s %12s %10s %10s\n", "answer", "", "ms/answer", "MB/s", "server CPU s", "curl CPU s",
                "peak MB");
    bool allOk = true;
    for (const int mib : {1, 16}) {
        for (const bool tls : {false, true}) {
            // With onlyMiB 0 and only empty, all four rows run; "keepalive 16 plain" keeps one.
            if ((onlyMiB > 0 && mib != onlyMiB) || (!only.isEmpty() && only != (tls ? "tls" : "plain")))
                continue;
            std::vector<double> ms, serverCpu, curlCpu;
            for (int run = 0; run < RUNS; ++run) {
                // mib << 20 is the size in bytes, for example 16 << 20 = 16777216.
                const KeepAliveResult r = keepAliveRun(curl, certs, tls, mib << 20);
                allOk = allOk && r.ok;
                ms.push_back(r.answerMs);
                serverCpu.push_back(r.serverCpu);
                curlCpu.push_back(r.curlCpu);
            }
            const double m = median(ms);
            // MB/s is bytes / 1e6 / seconds: 1 MiB in 10 ms gives 1048576 / 1e6 / 0.01 ≈ 105. Peak
            // MB is the process's peak so far.
            std::printf("%5d MiB %6s %12.1f %10.0f %12.2f %10.2f %10.1f\n", mib, tls ? "TLS" : "plain", m,
                        m > 0 ? double(mib << 20) / 1e6 / (m / 1000.0) : 0.0, median(serverCpu), median(curlCpu),
                        double(usageNow().maxRssKb) / 1024.0);
        }
    }
    std::printf("answers complete: %s\n", allOk ? "all" : "SHORT OR FAILED");
    return allOk ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "keepalive") == 0)
        return keepAliveCase(argc > 2 ? std::atoi(argv[2]) : 0, argc > 3 ? QByteArray(argv[3]) : QByteArray());
    // Decimal megabytes. A non-numeric argument parses as 0, which takes every file.
    const qint64 mb = argc > 1 ? std::atoll(argv[1]) : 32;
    qint64 totalLines = 0;
    const std::vector<Share> shares = loadShares(mb * 1000 * 1000, totalLines);
    qint64 bytes = 0;
    for (const Share &s : shares)
        bytes += s.sent.size();
    std::printf("data: %lld lines, %.1f MB of /usr/include headers, %d clients\n", (long long)totalLines,
                double(bytes) / 1e6, CLIENTS);

    // One thread per share, all connecting at once.
    const auto echoWork = [&](quint16 port) {
        std::vector<std::thread> clients;
        std::atomic<bool> ok{true};
        for (const Share &s : shares)
            clients.emplace_back([&, port] {
                if (!runClient(port, s))
                    ok = false;
            });
        for (std::thread &c : clients)
            c.join();
        return ok.load();
    };
    const auto roundsWork = [](quint16 port) {
        bool ok = true;
        for (int i = 0; i < ROUNDS; ++i)
            ok = connectRound(port) && ok;
        return ok;
    };

    std::vector<double> aMs, bMs, aCpu, bCpu, aRounds, bRounds;
    bool allOk = true;
    // Each run measures all four cases in turn, so slow phases of the machine are spread over all
    // of them.
    for (int run = 0; run < RUNS; ++run) {
        const Result a = withXServer(CLIENTS, echoWork);
        const Result b = withEventServer(true, echoWork);
        const Result ra = roundsXServer();
        const Result rb = withEventServer(false, roundsWork);
        allOk = allOk && a.ok && b.ok && ra.ok && rb.ok;
        aMs.push_back(a.ms);
        bMs.push_back(b.ms);
        aCpu.push_back(a.cpu);
        bCpu.push_back(b.cpu);
        aRounds.push_back(ra.ms);
        bRounds.push_back(rb.ms);
        std::printf("run %d: echo (a) %.0f ms (b) %.0f ms, rounds (a) %.0f ms (b) %.0f ms%s\n", run + 1, a.ms, b.ms,
                    ra.ms, rb.ms, a.ok && b.ok && ra.ok && rb.ok ? "" : "  ECHO MISMATCH");
    }
    const double a = median(aMs), b = median(bMs);
    // Lines per second: 1 000 000 lines in 2000 ms gives 500 000.
    const double linesA = double(totalLines) / (a / 1000.0), linesB = double(totalLines) / (b / 1000.0);
    std::printf("(a) XServer, thread per socket : %10.0f lines/s  %8.1f ms wall  %6.2f s CPU\n", linesA, a,
                median(aCpu));
    std::printf("(b) QTcpServer event echo      : %10.0f lines/s  %8.1f ms wall  %6.2f s CPU\n", linesB, b,
                median(bCpu));
    // The aims are only printed; the exit code depends on allOk alone.
    std::printf("throughput ratio (a)/(b): %.2f  (aim >= 0.7)\n", linesA / linesB);
    const double ra = median(aRounds), rb = median(bRounds);
    std::printf("%d connect rounds: (a) %.1f ms  (b) %.1f ms  ratio %.2f  (aim <= 1.3)\n", ROUNDS, ra, rb, ra / rb);
    std::printf("peak memory: %.1f MB\n", double(usageNow().maxRssKb) / 1024.0);
    std::printf("echoes checked byte for byte: %s\n", allOk ? "all equal" : "MISMATCH");
    return allOk ? 0 : 1;
}
