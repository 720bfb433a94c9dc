#pragma once

// A connected TCP socket of the system socket layer, on POSIX sockets.
// Receive time-outs come from SO_RCVTIMEO; sends never raise SIGPIPE.

#include "qel/BaseExport.h"
#include "qel/Socket.h"

#include <memory>

namespace qel {

class ConnectionWatch;

class BASE_EXPORT WinSocket : public Socket
{
public:
    // Takes ownership of a connected socket handle.
    explicit WinSocket(int handle);
    ~WinSocket() override;
    WinSocket(const WinSocket &) = delete;
    WinSocket &operator=(const WinSocket &) = delete;

    // One recv; -1 on a time-out (no message), an error or a closed peer.
    int receive(char *buffer, int length, int flags) override;
    // True when bytes arrived; false on a time-out or a closed peer.
    bool receiveMemBlock(XMem &block, int ms) override;
    // The same, with the number of bytes received into the block's start.
    bool receiveMemBlock(XMem &block, int ms, std::int64_t &count);
    // True once every byte is out; false when the time-out (ms, 0: none)
    // passes first or the peer is gone.
    bool sendMemBlock(XMem &block, int ms) override;
    XByteArray read(unsigned count, int ms) override;
    XByteArray readAll(int ms) override;
    bool writeAll(const XByteArray &bytes, int ms) override;
    int send(const char *data, int length, int flags) override;
    void setTimeoutOption(unsigned seconds, unsigned milliseconds, bool receive) override;
    // -1 without a handle; the handle is cleared in any case. An accepted
    // socket is shut down when its server stops: a blocked read wakes and
    // fails.
    int close() override;
    // Puts the socket in blocking mode.
    void setNonblocking() override;

    int handle() const { return sock; }

private:
    bool sendBytes(const char *bytes, std::int64_t length, int ms);

    int sock = -1;
    // Set by the server that accepted the socket.
    std::shared_ptr<ConnectionWatch> serverWatch;
    friend class WinServerSocket;
};

} // namespace qel
