// Bytes from a peer read by the line and header readers of the system socket
// layer. The first byte picks the reader, the second the size of a buffered
// read stream; the rest is written into one end of a socket pair and read
// from the other through a WinSocket until the readers report the end.
//
// Checked: lines stay within their limits (4000, 4095, the stream's size),
// a header read either fails empty or ends with its empty line, and every
// loop ends.

#include "kit/FuzzKit.h"

#include "qel/HttpHeader.h"
#include "qel/ReadStream.h"
#include "qel/WinSocket.h"

#include <sys/socket.h>
#include <unistd.h>

using qel::WinSocket;

namespace {

// Input longer than this would not fit the socket pair's buffer without a writer thread.
constexpr std::size_t INPUT_LIMIT = 60000;

void readAll(WinSocket &socket, int reader, int streamSize, const QString &detail, int budget)
{
    switch (reader) {
    case 0:
        for (int i = 0; i < budget; ++i) {
            QString line;
            bool timedOut = false;
            const int n = socket.receiveString(line, timedOut);
            if (n < 0)
                break;
            FUZZ_CHECK(line.size() <= 4000, detail);
        }
        break;
    case 1:
        for (int i = 0; i < budget; ++i) {
            const qel::SockString line = socket.readSockString();
            FUZZ_CHECK(line.len() <= 4095, detail);
            if (line.isQelTimeout() || line.isQelEOF())
                break;
        }
        break;
    case 2:
        for (int i = 0; i < budget; ++i) {
            const qel::SockString header = socket.readSockHttpHeader();
            if (header.isOK())
                FUZZ_CHECK(header.text.endsWith(QLatin1String("\r\n")), detail);
            if (header.isQelTimeout() || header.isQelEOF())
                break;
        }
        break;
    case 3:
        for (int i = 0; i < budget; ++i) {
            const QString header = socket.readHttpHeader();
            if (header.isEmpty())
                break;
            FUZZ_CHECK(header.endsWith(QLatin1String("\r\n")), detail);
        }
        break;
    case 4:
        for (int i = 0; i < budget; ++i) {
            qel::HttpHeader header;
            if (!header.fromSocketClassic(&socket) && socket.readByte(0) < 0)
                break;
        }
        break;
    default: {
        qel::ReadStream stream(&socket, std::uint64_t(streamSize));
        for (int i = 0; i < budget; ++i) {
            bool failed = false;
            const QString line = stream.readString(failed);
            if (failed)
                break;
            FUZZ_CHECK(line.size() <= streamSize, detail);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > INPUT_LIMIT)
        return 0;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    const int bufferSize = 1 << 20;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    const char *bytes = reinterpret_cast<const char *>(data + 2);
    std::size_t left = size - 2;
    while (left > 0) {
        const ssize_t n = ::send(pair[0], bytes, left, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        bytes += n;
        left -= std::size_t(n);
    }
    ::shutdown(pair[0], SHUT_WR);
    {
        WinSocket socket(pair[1]);
        socket.setTimeoutMilliSeconds(1000, true);
        const QString detail = QString::fromLatin1(fuzzkit::bytes(data, size).toHex());
        // Every read takes at least one byte, so this many reads reach the end.
        readAll(socket, data[0] % 6, 1 + data[1] % 64, detail, int(size) + 2);
    }
    ::close(pair[0]);
    return 0;
}
