#pragma once

// The abstract socket of the system socket layer: byte operations that a
// platform class fills in (WinSocket, on POSIX sockets), and on top of them
// the line and header readers every socket shares. Lines are read one byte per
// receive, so nothing after a header's empty line is taken from the socket.
// Every reader is bounded: lines end at 4000 or 4095 bytes, headers at 30 or
// 50 lines; a failed read never yields a half header.

#include "qel/AbstractReceiver.h"
#include "qel/BaseExport.h"
#include "qel/SockString.h"
#include "qel/XByteArray.h"

#include <QString>
#include <QUrl>

#include <cstdint>

namespace qel {

class ServerSocket;
class XMem;

class BASE_EXPORT Socket : public AbstractReceiver
{
public:
    Socket();
    Socket(const Socket &other);
    Socket &operator=(const Socket &other);

    int receive(char *buffer, int length, int flags) override;
    int closeReceiver() override { return close(); }
    virtual ~Socket();

    virtual bool receiveMemBlock(XMem &block, int ms) = 0;
    virtual bool sendMemBlock(XMem &block, int ms) = 0;
    // One line without its CR and LF; at most 4000 bytes. Returns its length,
    // or a negative value when the first byte failed (timedOut set) or a later
    // one did (out unchanged).
    virtual int receiveString(QString &out, bool &timedOut, std::uint64_t unused1 = 4096, bool unused2 = true);
    // A header of at most 50 lines of at most 4000 bytes, ended by its empty
    // line, with CR LF line ends; empty on any failure.
    virtual QString readHttpHeader();
    virtual SockString readSockString();
    // At most 50 lines, then QEL_ERROR_TRUNCATE.
    virtual SockString readSockHttpHeader();
    virtual XByteArray read(unsigned count, int ms) = 0;
    virtual XByteArray readAll(int ms) = 0;
    virtual bool writeAll(const XByteArray &bytes, int ms) = 0;
    virtual int send(const char *data, int length, int flags);
    virtual bool sendByte(unsigned value);
    // The next byte 0..255, or -1; ms -1 waits without limit.
    virtual int readByte(int ms);
    virtual void setTimeoutOption(unsigned seconds, unsigned milliseconds, bool receive);
    virtual bool isValid() const { return false; }
    virtual int close() = 0;
    virtual void setNonblocking() {}
    virtual QString toString() const { return QStringLiteral("Socket"); }

    void setIP(const char *value) { ip = QString::fromLatin1(value); }
    QString getIP() const { return ip; }
    void setPort(int value) { port = value; }
    int getPort() const { return port; }
    void setTimeoutMilliSeconds(unsigned ms, bool receive) { setTimeoutOption(ms / 1000, ms % 1000, receive); }
    // The text's Latin-1 bytes in one send; the int has no effect.
    int sendString(const QString &text, int unused = 0);

    // A connected TCP socket to host:port (IPv4), within 2 seconds; null on
    // failure. The URL form refuses "https": this layer has no TLS.
    static Socket *createSocket(const QString &host, int port);
    static Socket *createSocket(const QUrl &url);
    static ServerSocket *createServerSocket();

protected:
    QString ip;
    int port = 0;

    // Reads one line of at most maxBytes (CR dropped, LF ends it) into buf.
    enum class LineEnd { Done, FirstFailed, LaterFailed, TooLong };
    LineEnd readLineBytes(QByteArray &line, int maxBytes, bool dropLastOnLimit);
    // The header readers of readHttpHeader and HttpHeader::fromSocketClassic.
    // A line longer than 4000 bytes fails the header (empty result).
    QString readHeaderLines(int maxLines, const char *who, const char *timeout1, const char *timeout2,
                            const char *tooLong);
    // Set by a platform receive that saw the peer's orderly close.
    bool peerClosed = false;
    friend class HttpHeader;
};

} // namespace qel
