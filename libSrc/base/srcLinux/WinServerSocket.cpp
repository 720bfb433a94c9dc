/*
 * Listens for TCP connections on an IPv4 address and hands each one out as a WinSocket. bind opens
 * and binds the handle, listen starts the queue, and accept waits with poll for at most the stored
 * time-out before taking a connection. A shared ConnectionWatch links these calls: accept enters
 * it before waiting and leaves it after, and close asks it to stop listening before the handle is
 * closed. Each accepted socket is registered with the watch and keeps a reference to it, so its
 * own close can release it; stop also ends the watched connections.
 */
#include "qel/WinServerSocket.h"

#include "tools/io/xsock/ConnectionWatch.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/WinSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace qel {

WinServerSocket::WinServerSocket()
    : watch(std::make_shared<ConnectionWatch>())
{
}

WinServerSocket::~WinServerSocket()
{
    stop();
}

void WinServerSocket::stop()
{
    close();
    watch->stopConnections();
}

bool WinServerSocket::bind(int portNumber, const QString &addressText)
{
    // Binding again first closes any earlier handle, then reopens the watch before a new handle
    // exists.
    close();
    watch->reopen();
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(portNumber));
    // An empty text binds every local IPv4 address. Any other text must be a dotted IPv4 address,
    // so a host name fails here.
    if (addressText.isEmpty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (::inet_pton(AF_INET, addressText.toLatin1().constData(), &address.sin_addr) != 1) {
        logError("WinServerSocket::bind, '$' is no IPv4 address", addressText);
        return false;
    }
    sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (sock < 0) {
        logError("WinServerSocket::bind, no socket, err:$", errno);
        return false;
    }
    // SO_REUSEADDR lets the port be bound again while old connections on it are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int err = errno;
        std::printf("Bind failed with error code : %d\n", err);
        std::fflush(stdout);
        logError("WinServerSocket::bind, $:$ failed, err:$", addressText, portNumber, err);
        ::close(sock);
        sock = -1;
        return false;
    }
    return true;
}

// Port 0 in bind lets the system choose a port, and this reads the chosen port back; -1 when no
// handle is bound.
int WinServerSocket::boundPort() const
{
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (sock < 0 || ::getsockname(sock, reinterpret_cast<sockaddr *>(&bound), &length) != 0)
        return -1;
    return ntohs(bound.sin_port);
}

void WinServerSocket::listen(int backlog)
{
    if (::listen(sock, backlog) != 0)
        logError("WinServerSocket::listen == -1, connections:$", backlog);
    else
        logTest("WinServerSocket::listen, OK");
}

Socket *WinServerSocket::accept(bool *timedOut)
{
    logDebug("WinServerSocket::accept");
    if (timedOut)
        *timedOut = false;
    // Taken before enterWait, so that time spent there counts against the time-out.
    const std::uint64_t start = getMilliseconds();
    if (!watch->enterWait(sock))
        return nullptr;
    Socket *taken = acceptWithin(start, timedOut);
    watch->leaveWait();
    return taken;
}

Socket *WinServerSocket::acceptWithin(std::uint64_t start, bool *timedOut)
{
    // One wait for what remains of the time-out: a connection is taken as
    // soon as it arrives.
    for (;;) {
        // The time left is worked out from start on each pass, so a wait broken by EINTR does not
        // restart the full time-out. With 5000 ms set and 1200 ms gone, poll waits 3800 ms; once
        // elapsed reaches the time-out, poll only checks without waiting.
        const std::uint64_t elapsed = getMilliseconds() - start;
        const std::uint64_t left = elapsed >= acceptTimeoutMs ? 0 : acceptTimeoutMs - elapsed;
        pollfd p{sock, POLLIN, 0};
        const int r = ::poll(&p, 1, int(std::min<std::uint64_t>(left, INT_MAX)));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            logError("WinServerSocket::accept,A,  select function returned with error $", errno);
            return nullptr;
        }
        if (r > 0)
            break;
        // A zero result after stopListening is no time-out, so timedOut stays false.
        if (watch->listeningStopped())
            return nullptr;
        logError("WinServerSocket::accept, timeout $ ms reached", acceptTimeoutMs);
        if (timedOut)
            *timedOut = true;
        return nullptr;
    }
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int handle = ::accept4(sock, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
    if (handle < 0) {
        logDebug("WinServerSocket::accept - invalid");
        return nullptr;
    }
    auto *socket = new WinSocket(handle);
    // A connection the watch refuses is closed again by the WinSocket destructor.
    if (!watch->watch(socket, handle)) {
        delete socket;
        return nullptr;
    }
    // The shared reference lets WinSocket::close release itself from the watch even after this
    // server is gone.
    socket->serverWatch = watch;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    socket->setIP(text);
    socket->setPort(port);
    logDebug("WinServerSocket::~accept");
    return socket;
}

void WinServerSocket::setTimeoutOption(unsigned seconds, unsigned milliseconds, bool)
{
    logDebug("WinServerSocket::setTimeoutOption, sec:$", seconds);
    // Kept in 64-bit milliseconds so that large second counts cannot overflow: 3 s and 250 ms give
    // 3250. The third argument is ignored.
    acceptTimeoutMs = std::uint64_t(seconds) * 1000 + milliseconds;
}

int WinServerSocket::close()
{
    // Wakes an accept on another thread and waits until it has left the
    // handle, which is closed only then (so it needs no shutdown of its own).
    watch->stopListening(-1);
    // -1 when nothing was bound; the watch is told to stop either way.
    if (sock < 0)
        return -1;
    const int r = ::close(sock);
    sock = -1;
    return r;
}

void WinServerSocket::setNonblocking()
{
    logDebug("WinServerSocket::setNonblocking");
    const int flags = ::fcntl(sock, F_GETFL);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        logError("WinServerSocket::setNonblocking - problems");
        return;
    }
    logDebug("WinServerSocket::~setNonblocking - OK");
}

} // namespace qel
