// The factories of the system socket layer, on POSIX sockets.

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/Socket.h"
#include "qel/WinServerSocket.h"
#include "qel/WinSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace qel {

namespace {

// How long a connect still in progress may take before createSocket gives up, in milliseconds; it
// is passed to poll as its time-out.
constexpr int CONNECT_WAIT_MS = 2000;

// The socket library needs no start-up here; the once-only flag stays so that
// the factories keep their shape.
void socketStartUp()
{
    static std::atomic<bool> started{false};
    started.exchange(true);
}

// Switches O_NONBLOCK on or off and keeps the other status flags; false when reading or writing
// the flags fails.
bool setBlocking(int fd, bool blocking)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    return ::fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

} // namespace

Socket *Socket::createSocket(const QString &host, int portNumber)
{
    socketStartUp();
    const QByteArray hostBytes = host.toLatin1();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        logError("Socket::createSocket,0, cannot receive, r == 0, $", getLastErrorMessage());
        return nullptr;
    }
    // The connect below runs non-blocking, so that its wait is bounded by CONNECT_WAIT_MS rather
    // than by the system's own connect time-out.
    if (!setBlocking(fd, false))
        logError("ioctlsocket failed with error: $", errno);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(hostBytes.constData(), nullptr, &hints, &found) != 0 || found == nullptr) {
        logError("Socket::createSocket, host_info == NULL, $", getLastErrorMessage());
        logError("Socket::createSocket, $:$", host, portNumber);
        ::close(fd);
        return nullptr;
    }
    // With AF_INET hints the address is a sockaddr_in. Only the first result is used, and it is
    // copied out before the list is freed.
    sockaddr_in target = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    ::freeaddrinfo(found);
    target.sin_port = htons(std::uint16_t(portNumber));

    bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0;
    // errno is read right after connect, before setBlocking can overwrite it; EINPROGRESS is the
    // usual answer of a non-blocking connect.
    const bool inProgress = !connected && errno == EINPROGRESS;
    // The handle turns blocking again for the later receive and send calls; poll below still waits
    // on the pending connect.
    if (!setBlocking(fd, true))
        logError("Socket::createSocket, $:$ ioctlsocket failed with error: $", host, portNumber, errno);
    if (inProgress) {
        // Linux reports a refused connect as writable: only SO_ERROR 0 is a connection.
        pollfd p{fd, POLLOUT, 0};
        int soError = -1;
        socklen_t length = sizeof soError;
        connected = ::poll(&p, 1, CONNECT_WAIT_MS) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0;
    }
    if (!connected) {
        logError("Socket::createSocket, $:$ FD_ISSET failed", host, portNumber);
        ::close(fd);
        return nullptr;
    }
    // The WinSocket takes over the handle and closes it when it is destroyed.
    return new WinSocket(fd);
}

Socket *Socket::createSocket(const QUrl &url)
{
    if (!url.isValid()) {
        logWarn("Socket::createSocket, url is not valid !");
        return nullptr;
    }
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https")) {
        logWarn("Socket::createSocket, '$' refused: this socket has no TLS and would send in clear", url.toString());
        return nullptr;
    }
    int portNumber = url.port();
    if (portNumber < 0 && scheme == QLatin1String("http"))
        portNumber = 80;
    if (portNumber < 0) {
        logWarn("BasicSocket::connectToHost, port '$'", portNumber);
        return nullptr;
    }
    // The host is handed on fully decoded, so percent-encoded characters reach the resolver as
    // plain text.
    return createSocket(url.host(QUrl::FullyDecoded), portNumber);
}

ServerSocket *Socket::createServerSocket()
{
    socketStartUp();
    return new WinServerSocket();
}

} // namespace qel
