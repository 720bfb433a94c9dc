#pragma once

// A listening socket of the system socket layer: bind, listen, accept.

#include "qel/BaseExport.h"
#include "qel/Socket.h"

namespace qel {

class BASE_EXPORT ServerSocket : public Socket
{
public:
    bool receiveMemBlock(XMem &, int) override { return false; }
    bool sendMemBlock(XMem &, int) override { return false; }
    XByteArray read(unsigned, int) override { return XByteArray(); }
    XByteArray readAll(int) override { return XByteArray(); }
    bool writeAll(const XByteArray &, int) override { return false; }

    // The next connection within the accept time-out; null when none came
    // (timedOut set) or on failure. The caller owns the socket.
    virtual Socket *accept(bool *timedOut) = 0;
    virtual bool bind(int port, const QString &address) = 0;
    virtual void listen(int backlog) = 0;
};

} // namespace qel
