#pragma once

// A listening TCP socket of the system socket layer, on POSIX sockets.

#include "qel/BaseExport.h"
#include "qel/ServerSocket.h"

#include <netinet/in.h>

#include <cstdint>

namespace qel {

class BASE_EXPORT WinServerSocket : public ServerSocket
{
public:
    WinServerSocket();
    // Closes the listening handle.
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
    int close() override;
    void setNonblocking() override;

    int handle() const { return sock; }
    // The port the system gave (useful after bind with port 0).
    int boundPort() const;

private:
    sockaddr_in address{};
    int sock = -1;
    std::uint64_t acceptTimeoutMs = 1000;
};

} // namespace qel
