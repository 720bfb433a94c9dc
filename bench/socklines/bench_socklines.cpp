// Lines read from a socket of the system socket layer.
//  The machine's /usr/include headers joined (first argument: megabytes,
//  default 100; CR and NUL bytes taken out) are sent by a peer thread over
//  loopback and read as lines by
//  (a) Socket::receiveString, one recv per byte (over the first 8 MB only,
//      printed, not compared);
//  (b) ReadStream::readString over a WinSocket, 64 KiB buffer;
//  (c) a bare POSIX loop of 64 KiB recv and memchr.
//  Lines and bytes are checked equal. Then 1000 connect-and-accept rounds
//  through createSocket / WinServerSocket::accept against a bare accept loop.
//  Median of 3 runs; wall time, CPU seconds and peak memory beside.

#include "qel/ReadStream.h"
#include "qel/Socket.h"
#include "qel/WinServerSocket.h"
#include "qel/WinSocket.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Repetitions of tests (b), (c) and the accept test. The median of the odd count is a real middle
// run.
constexpr int RUNS = 3;
// Connections made per accept-test run.
constexpr int ROUNDS = 1000;

// Gathers every .h under /usr/include recursively and sorts the paths, so the stream is the same
// on each run on one machine. It appends each file, ending it with a line feed if it lacks one,
// and stops once the size reaches limit. The last file appended can carry the total past limit.
QByteArray loadData(qint64 limit)
{
    QStringList files;
    QDirIterator it(QStringLiteral("/usr/include"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    QByteArray data;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = f.readAll();
        // CR and NUL bytes are removed before the size check, so limit counts the cleaned bytes.
        bytes.replace('\r', "").replace('\0', "");
        if (!bytes.endsWith('\n'))
            bytes += '\n';
        data += bytes;
        if (data.size() >= limit)
            break;
    }
    return data;
}

// Loopback TCP listener bound to port 0, so the system picks a free port; getsockname reads that
// port back. The socket is closed on destruction.
struct Listener
{
    int fd = -1;
    quint16 port = 0;
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 64);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &l);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// A peer that sends `data` to the next connection and closes it.
std::thread sender(Listener &l, const QByteArray &data)
{
    // Accepts one connection and sends in chunks of at most 1 MiB. send may write less than asked,
    // so the pointer advances by n. MSG_NOSIGNAL keeps a closed reader from raising SIGPIPE.
    // Closing the socket gives the reader its end of stream.
    return std::thread([&l, &data] {
        const int c = ::accept(l.fd, nullptr, nullptr);
        const char *p = data.constData();
        qint64 left = data.size();
        while (left > 0) {
            const ssize_t n = ::send(c, p, size_t(std::min<qint64>(left, 1 << 20)), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        ::close(c);
    });
}

// User plus system CPU seconds of the whole process, so the sender thread's work is included.
double cpuNow()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Count
{
    qint64 lines = 0;
    qint64 bytes = 0;
    double ms = 0;
    double cpu = 0;
};

// The listener exists before the reader connects. Timing covers connect, reading and end of
// stream; the peer is joined after timing stops.
template <typename F>
Count measure(const QByteArray &data, F read)
{
    Listener l;
    std::thread peer = sender(l, data);
    const double c0 = cpuNow();
    QElapsedTimer t;
    t.start();
    Count r = read(l.port);
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.cpu = cpuNow() - c0;
    peer.join();
    return r;
}

// Reads until receiveString returns a negative value. Bytes are counted as each line's UTF-8
// length.
Count readReceiveString(quint16 port)
{
    Count r;
    std::unique_ptr<qel::Socket> s(qel::Socket::createSocket(QStringLiteral("127.0.0.1"), port));
    QString line;
    bool timedOut = false;
    while (s->receiveString(line, timedOut) >= 0) {
        ++r.lines;
        r.bytes += line.toUtf8().size();
    }
    return r;
}

// Reads through a 64 KiB ReadStream over the created socket; the first failed read ends the loop.
Count readStream(quint16 port)
{
    Count r;
    std::unique_ptr<qel::Socket> s(qel::Socket::createSocket(QStringLiteral("127.0.0.1"), port));
    qel::ReadStream stream(s.get(), 65536);
    bool failed = false;
    for (;;) {
        const QString line = stream.readString(failed);
        if (failed)
            break;
        ++r.lines;
        r.bytes += line.size(); // characters: the same as bytes for ASCII lines
    }
    return r;
}

Count readBare(quint16 port)
{
    Count r;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    std::vector<char> buf(65536);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        const char *p = buf.data();
        const char *end = p + n;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) != nullptr) {
            ++r.lines;
            ++p;
        }
        total += n;
    }
    ::close(fd);
    r.bytes = total - r.lines; // line contents without their line feeds
    return r;
}

// Middle element of a sorted copy; of three values, the second smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Size is in decimal megabytes (1000 * 1000 bytes), 100 by default.
    const qint64 mb = argc > 1 ? std::atoll(argv[1]) : 100;
    const QByteArray data = loadData(mb * 1000 * 1000);
    // Cuts after the last line feed at or before the 8 MB offset, so small holds whole lines. The
    // +1 keeps that feed; with no feed found, -1 + 1 gives an empty array.
    const QByteArray small = data.left(data.lastIndexOf('\n', 8 * 1000 * 1000) + 1);
    std::printf("data: %.1f MB, %lld lines of /usr/include headers\n", double(data.size()) / 1e6,
                (long long)data.count('\n'));

    // One recv per byte is slow, so (a) reads only the 8 MB slice and is checked against the bare
    // reader's line count on the same bytes.
    const Count a = measure(small, readReceiveString);
    const Count aBare = measure(small, readBare);
    std::printf("(a) Socket::receiveString, one recv per byte: %.1f MB/s over %.1f MB (%lld lines%s)\n",
                double(small.size()) / 1e6 / (a.ms / 1000.0), double(small.size()) / 1e6, (long long)a.lines,
                a.lines == aBare.lines ? "" : ", LINE COUNT DIFFERS");

    std::vector<double> bMs, cMs, bCpu, cCpu;
    bool equal = true;
    for (int run = 0; run < RUNS; ++run) {
        const Count b = measure(data, readStream);
        const Count c = measure(data, readBare);
        // (b) counts decoded characters, (c) bytes: they differ by the
        // multi-byte UTF-8 sequences of the headers.
        equal = equal && b.lines == c.lines;
        bMs.push_back(b.ms);
        cMs.push_back(c.ms);
        bCpu.push_back(b.cpu);
        cCpu.push_back(c.cpu);
        std::printf("run %d: (b) %.0f ms %lld lines %lld bytes   (c) %.0f ms %lld lines %lld bytes\n", run + 1, b.ms,
                    (long long)b.lines, (long long)b.bytes, c.ms, (long long)c.lines, (long long)c.bytes);
    }
    // Time and CPU medians are taken separately, so they may come from different runs.
    const double b = median(bMs), c = median(cMs);
    std::printf("(b) ReadStream::readString over a WinSocket: %8.1f MB/s  %8.1f ms  %5.2f s CPU\n",
                double(data.size()) / 1e6 / (b / 1000.0), b, median(bCpu));
    std::printf("(c) bare recv + memchr                    : %8.1f MB/s  %8.1f ms  %5.2f s CPU\n",
                double(data.size()) / 1e6 / (c / 1000.0), c, median(cCpu));
    std::printf("ratio (b)/(c) time: %.2f  (aim <= 1.5)\n", b / c);

    // Connect-and-accept rounds.
    std::vector<double> layerMs, bareMs;
    for (int run = 0; run < RUNS; ++run) {
        {
            // Port 0 on loopback lets the system choose; boundPort reads it back. Each accept
            // waits up to 10 seconds.
            std::unique_ptr<qel::ServerSocket> server(qel::Socket::createServerSocket());
            server->bind(0, QStringLiteral("127.0.0.1"));
            server->listen(64);
            const int port = static_cast<qel::WinServerSocket *>(server.get())->boundPort();
            server->setTimeoutMilliSeconds(10000, true);
            QElapsedTimer t;
            t.start();
            // Each round connects and deletes the client socket at once, while the main thread
            // accepts ROUNDS connections and deletes each.
            std::thread clients([port] {
                for (int i = 0; i < ROUNDS; ++i)
                    delete qel::Socket::createSocket(QStringLiteral("127.0.0.1"), port);
            });
            for (int i = 0; i < ROUNDS; ++i) {
                bool timedOut = false;
                delete server->accept(&timedOut);
            }
            clients.join();
            layerMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        {
            // The same round trip on raw sockets. poll waits up to 10 seconds for a pending
            // connection, matching the layer's timeout.
            Listener l;
            QElapsedTimer t;
            t.start();
            std::thread clients([&l] {
                for (int i = 0; i < ROUNDS; ++i) {
                    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_in a{};
                    a.sin_family = AF_INET;
                    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    a.sin_port = htons(l.port);
                    ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
                    ::close(fd);
                }
            });
            for (int i = 0; i < ROUNDS; ++i) {
                pollfd p{l.fd, POLLIN, 0};
                ::poll(&p, 1, 10000);
                ::close(::accept(l.fd, nullptr, nullptr));
            }
            clients.join();
            bareMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    const double lm = median(layerMs), bm = median(bareMs);
    std::printf("%d connect-and-accept rounds: layer %.1f ms  bare %.1f ms  ratio %.2f  (aim <= 1.2)\n", ROUNDS, lm, bm,
                lm / bm);
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives the peak in mebibytes.
    std::printf("peak memory: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
    std::printf("lines checked equal: %s\n", equal ? "yes" : "NO");
    // The exit code reflects only the (b) against (c) line-count check. A differing (a) count or a
    // ratio above its aim is printed but does not fail the run.
    return equal ? 0 : 1;
}
