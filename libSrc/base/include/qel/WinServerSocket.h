#pragma once

// A listening TCP socket of the system socket layer, on POSIX sockets.

#include "qel/BaseExport.h"
#include "qel/ServerSocket.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qel {

class ConnectionWatch;

class BASE_EXPORT WinServerSocket : public ServerSocket
{
public:
    WinServerSocket();
    // Stops the server (see stop).
    ~WinServerSocket() override;
    WinServerSocket(const WinServerSocket &) = delete;
    WinServerSocket &operator=(const WinServerSocket &) = delete;

    // Waits for a connection for at most the accept time-out, taking one as
    // soon as it arrives.
    Socket *accept(bool *timedOut) override;
    // Binds an IPv4 address ("" for any) and port; false with an ERROR line
    // when the address is no IPv4 address or the bind fails.
    bool bind(int port, const QString &address) override;
    void listen(int backlog) override;
    // The accept time-out; the bool has no effect.
    void setTimeoutOption(unsigned seconds, unsigned milliseconds, bool receive) override;
    // Ends listening; an accept waiting on another thread returns null at
    // once, and later ones until the next bind.
    int close() override;
    // close, and every socket accepted here that is still open is shut down:
    // a thread blocked reading one wakes and fails. Any thread may call it.
    void stop();
    void setNonblocking() override;

    int handle() const { return sock; }
    // The port the system gave (useful after bind with port 0).
    int boundPort() const;

private:
    Socket *acceptWithin(std::uint64_t start, bool *timedOut);

    sockaddr_in address{};
    // Atomic: stop may read it from another thread.
    std::atomic<int> sock{-1};
    std::uint64_t acceptTimeoutMs = 1000;
    std::shared_ptr<ConnectionWatch> watch;
};

} // namespace qel
