/*
 * Wraps one connected TCP handle in blocking receive and send calls, each of which may first set a
 * socket time-out. receive and send return system results. The XMem and XByteArray calls report
 * failure through the block's error state or a shorter result. sendBytes is the send loop that
 * sendMemBlock and writeAll share. A socket accepted by WinServerSocket holds the server's
 * ConnectionWatch, which close releases before it closes the handle; the handle is -1 once closed.
 */
#include "qel/WinSocket.h"

#include "tools/io/xsock/ConnectionWatch.h"

#include "qel/Logger.h"
#include "qel/XMem.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qel {

namespace {

using Clock = std::chrono::steady_clock;

// recv and send report EAGAIN or EWOULDBLOCK when SO_RCVTIMEO or SO_SNDTIMEO runs out, so such
// results are not logged as errors.
bool isTimeout(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK;
}

} // namespace

WinSocket::WinSocket(int handle)
    : sock(handle)
{
}

WinSocket::~WinSocket()
{
    if (sock >= 0)
        close();
}

int WinSocket::receive(char *buffer, int length, int flags)
{
    const ssize_t r = ::recv(sock, buffer, std::size_t(length), flags);
    if (r < 0) {
        const int err = errno;
        if (!isTimeout(err))
            logError("WinSocket::receive, NOT TIMEOUT, result == -1, problem,WSAGetLastError, err:$", err);
        return -1;
    }
    // A close by the peer and an error both return -1; callers tell them apart by peerClosed.
    if (r == 0) {
        // An orderly close by the peer: no error, and errno tells nothing.
        peerClosed = true;
        logDebug("WinSocket::receive, the peer closed the connection");
        return -1;
    }
    return int(r);
}

bool WinSocket::receiveMemBlock(XMem &block, int ms)
{
    std::int64_t count = 0;
    return receiveMemBlock(block, ms, count);
}

// Makes a single recv of at most block.length() bytes, and count holds the number received. On any
// failure count stays 0 and the block is marked: always with a time-out error, with errno as well
// for other errors, and with QEL_ERROR_BUFFER_EMPTY when the peer closed.
bool WinSocket::receiveMemBlock(XMem &block, int ms, std::int64_t &count)
{
    count = 0;
    if (block.isError()) {
        logError("WinSocket::receiveMemBlock, mem:$", block.errAsString());
        return false;
    }
    if (sock < 0) {
        block.setQelError(QEL_ERROR_NOT_INITIALIZED);
        logError("WinSocket::receiveMemBlock, sock == 0!!!");
        return false;
    }
    setTimeoutMilliSeconds(unsigned(ms), true);
    const ssize_t r = ::recv(sock, block.mem(), std::size_t(block.length()), 0);
    if (r < 0) {
        const int err = errno;
        block.setQelErrorTimeout();
        if (!isTimeout(err)) {
            block.setErrno(err);
            logWarn("WinSocket::receiveMemBlock, result == -1");
        }
        return false;
    }
    if (r == 0) {
        logWarn("WinSocket::receiveMemBlock, result == 0");
        block.setQelError(QEL_ERROR_BUFFER_EMPTY);
        return false;
    }
    count = r;
    return true;
}

bool WinSocket::sendBytes(const char *bytes, std::int64_t length, int ms)
{
    if (ms != 0)
        setTimeoutMilliSeconds(unsigned(ms), false);
    // With ms 0 no send time-out or deadline is set, so the loop runs until all bytes are sent or
    // send fails.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::int64_t sent = 0;
    while (sent < length) {
        // send may take only part of the bytes, and the loop goes on from where it stopped.
        const ssize_t r = ::send(sock, bytes + sent, std::size_t(length - sent), MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += r;
        // The deadline is checked only after a partial send: if 10000 bytes are due and 6000 are
        // sent when the deadline has passed, the call returns false.
        if (sent < length && ms != 0 && Clock::now() >= deadline)
            return false;
    }
    return true;
}

bool WinSocket::sendMemBlock(XMem &block, int ms)
{
    if (block.isError()) {
        logError("WinSocket::sendMemBlock, mem:$", block.errAsString());
        return false;
    }
    if (sock < 0) {
        block.setQelError(QEL_ERROR_NOT_INITIALIZED);
        logError("WinSocket::sendMemBlock, sock == 0!!!");
        return false;
    }
    if (!sendBytes(block.mem(), std::int64_t(block.length()), ms)) {
        block.setErrno(errno);
        return false;
    }
    return true;
}

XByteArray WinSocket::read(unsigned count, int ms)
{
    XByteArray out;
    if (sock < 0 || count == 0)
        return out;
    setTimeoutMilliSeconds(unsigned(ms), true);
    out.resize(int(count));
    const ssize_t r = ::recv(sock, out.data(), count, 0);
    // An error, a time-out or a close by the peer gives an empty array.
    out.resize(r > 0 ? int(r) : 0);
    return out;
}

XByteArray WinSocket::readAll(int ms)
{
    XByteArray out;
    if (sock < 0)
        return out;
    setTimeoutMilliSeconds(unsigned(ms), true);
    char buffer[65536];
    // Reads until recv returns 0 or fails, so the data ends at the peer's close or at a receive
    // time-out; what arrived before is returned either way.
    for (;;) {
        const ssize_t r = ::recv(sock, buffer, sizeof buffer, 0);
        if (r <= 0)
            break;
        out.append(buffer, int(r));
    }
    return out;
}

bool WinSocket::writeAll(const XByteArray &bytes, int ms)
{
    return sock >= 0 && sendBytes(bytes.constData(), bytes.size(), ms);
}

int WinSocket::send(const char *data, int length, int flags)
{
    // A peer that has gone must not end the process with SIGPIPE.
    return int(::send(sock, data, std::size_t(length), flags | MSG_NOSIGNAL));
}

void WinSocket::setTimeoutOption(unsigned seconds, unsigned milliseconds, bool receive)
{
    // 2 s and 1500 ms give 3500, so tv_sec is 3 and tv_usec is 500000. A total of 0 means no
    // time-out for the socket.
    const std::uint64_t total = std::uint64_t(seconds) * 1000 + milliseconds;
    timeval tv{};
    tv.tv_sec = time_t(total / 1000);
    tv.tv_usec = suseconds_t((total % 1000) * 1000);
    if (::setsockopt(sock, SOL_SOCKET, receive ? SO_RCVTIMEO : SO_SNDTIMEO, &tv, sizeof tv) != 0)
        logError("WinSocket::setTimeoutOption, sec:$, ms:$ result == -1, problem,WSAGetLastError, err:$", seconds,
                 milliseconds, errno);
}

int WinSocket::close()
{
    if (sock < 0)
        return -1;
    // Only sockets accepted by WinServerSocket have a watch; they leave it before their handle is
    // closed.
    if (serverWatch)
        serverWatch->release(this);
    serverWatch.reset();
    const int r = ::close(sock);
    if (r != 0)
        logError("WinSocket::close, problem, err:$", errno);
    sock = -1;
    return r;
}

void WinSocket::setNonblocking()
{
    const int flags = ::fcntl(sock, F_GETFL);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        logError("WinSocket::setNonblocking - problems");
        return;
    }
    logDebug("WinSocket::setNonblocking - OK");
}

} // namespace qel
