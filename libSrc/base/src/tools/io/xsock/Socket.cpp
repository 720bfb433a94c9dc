/*
 * Line and header reading for a base socket, built on one-byte receive calls that a derived socket
 * supplies; this class's own receive and send only log and return 0, so every read here fails at
 * once. readLineBytes is the one line reader. receiveString, readSockString, readSockHttpHeader
 * and readHeaderLines turn its outcome into a return value, a SockString state or a log entry.
 * HttpHeader::fromSocketClassic parses the text that readHeaderLines collects.
 */
#include "qel/Socket.h"

#include "qel/HttpHeader.h"
#include "qel/Logger.h"

namespace qel {

namespace {

// The text of a line's bytes, as UTF-8, ending at the first zero byte.
QString lineText(const QByteArray &bytes)
{
    // For example, the bytes 'ab', zero, 'cd' give 'ab'.
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

// RECEIVE_STRING_MAX cuts lines in receiveString and readHeaderLines, SOCK_STRING_MAX in
// readSockString; HEADER_LINES_MAX bounds the header readers.
constexpr int RECEIVE_STRING_MAX = 4000;
constexpr int SOCK_STRING_MAX = 4095;
constexpr int HEADER_LINES_MAX = 50;

} // namespace

Socket::Socket()
{
    logDebug("Socket::Socket");
}

// Only the address is copied; the receiver base is built fresh.
Socket::Socket(const Socket &other)
    : AbstractReceiver()
    , ip(other.ip)
    , port(other.port)
{
}

Socket &Socket::operator=(const Socket &other)
{
    ip = other.ip;
    port = other.port;
    return *this;
}

Socket::~Socket()
{
    logDebug("Socket::~Socket");
}

int Socket::receive(char *, int, int)
{
    logDebug("Socket::receive, overwrite me");
    return 0;
}

int Socket::send(const char *, int, int)
{
    logDebug("Socket::send, overwrite me");
    return 0;
}

void Socket::setTimeoutOption(unsigned, unsigned, bool) {}

int Socket::sendString(const QString &text, int)
{
    // Characters beyond Latin-1 become '?' before sending; the result is whatever send reports.
    const QByteArray bytes = text.toLatin1();
    return send(bytes.constData(), bytes.size(), 0);
}

bool Socket::sendByte(unsigned value)
{
    // Only the low 8 bits are sent, e.g. 0x141 sends 0x41.
    const char c = char(value & 0xFF);
    return send(&c, 1, 0) == 1;
}

int Socket::readByte(int ms)
{
    // A value of -1 is passed on as 0.
    setTimeoutMilliSeconds(ms == -1 ? 0u : unsigned(ms), true);
    unsigned char c = 0;
    if (receive(reinterpret_cast<char *>(&c), 1, 0) <= 0)
        return -1;
    return c;
}

Socket::LineEnd Socket::readLineBytes(QByteArray &line, int maxBytes, bool dropLastOnLimit)
{
    line.clear();
    char c = 0;
    // A receive that gives no byte is a failure: a reader that waited for
    // one forever would hang on a base socket that overrides nothing.
    if (receive(&c, 1, 0) <= 0)
        return LineEnd::FirstFailed;
    int handled = 0;
    // With maxBytes 3, 'abc\n' gives Done with 'abc' in either mode. 'abcd' gives TooLong: without
    // dropLastOnLimit it stops right after 'c' and takes no fourth byte; with it, 'd' is taken and
    // dropped. handled counts CRs too, though they are not kept.
    for (;;) {
        if (c == '\n')
            return LineEnd::Done;
        if (c != '\r')
            line.append(c);
        ++handled;
        if (!dropLastOnLimit && handled >= maxBytes)
            return LineEnd::TooLong;
        if (receive(&c, 1, 0) <= 0)
            return LineEnd::LaterFailed;
        // A line of exactly maxBytes still ends with its own LF.
        if (dropLastOnLimit && handled >= maxBytes && c != '\n')
            return LineEnd::TooLong; // the byte just received is dropped
    }
}

int Socket::receiveString(QString &out, bool &timedOut, std::uint64_t, bool)
{
    timedOut = false;
    QByteArray line;
    switch (readLineBytes(line, RECEIVE_STRING_MAX, true)) {
    case LineEnd::FirstFailed:
        // A missing first byte is reported as a time-out, whatever ended the receive.
        timedOut = true;
        return -1;
    case LineEnd::LaterFailed:
        logError("Socket::receiveString, r == -1");
        return -1;
    // The cut line is still returned, with its length as the result; the rest of that line stays
    // in the stream.
    case LineEnd::TooLong:
        logError("Socket::receiveString, should not be here, len >= 4000");
        break;
    case LineEnd::Done:
        break;
    }
    out = lineText(line);
    return out.length();
}

SockString Socket::readSockString()
{
    SockString result;
    QByteArray line;
    switch (readLineBytes(line, SOCK_STRING_MAX, false)) {
    case LineEnd::FirstFailed:
        result.setQelErrorTimeout();
        return result;
    case LineEnd::LaterFailed:
        logError("Socket::receiveString, r == -1");
        result.setQelEOF();
        return result;
    case LineEnd::TooLong:
        logError("Socket::receiveString, should not be here, len >= $", SOCK_STRING_MAX + 1);
        // The truncated text is kept alongside the truncate state.
        result.setQelTruncate();
        break;
    case LineEnd::Done:
        break;
    }
    result.text = lineText(line);
    return result;
}

SockString Socket::readSockHttpHeader()
{
    SockString result;
    QString collected;
    for (int lines = 0;; ++lines) {
        // Fifty lines without an empty one: what was read is returned under the truncate state.
        if (lines == HEADER_LINES_MAX) {
            logWarn("Socket::readSockHttpHeader, no end within $ lines", HEADER_LINES_MAX);
            result.text = collected;
            result.setQelTruncate();
            return result;
        }
        const SockString line = readSockString();
        if (!line.isOK()) {
            // The state tells what failed; the lines before are no header.
            static_cast<XError &>(result) = line;
            return result;
        }
        if (line.isEmpty())
            break;
        collected += line.text;
        collected += QLatin1String("\r\n");
    }
    collected += QLatin1String("\r\n");
    result.text = collected;
    return result;
}

QString Socket::readHeaderLines(int maxLines, const char *who, const char *timeout1, const char *timeout2,
                                const char *tooLong)
{
    QString collected;
    QByteArray bytes;
    for (int read = 0; read < maxLines; ++read) {
        // Cleared before each read, so the check below sees only what happened during this read.
        peerClosed = false;
        switch (readLineBytes(bytes, RECEIVE_STRING_MAX, true)) {
        case LineEnd::FirstFailed:
            // A peer that ends a kept-alive connection between two requests
            // closes it in order: no failure of the header or of the socket.
            if (read == 0 && peerClosed)
                logInfo("$, the peer closed the connection", who);
            else
                logWarn(read == 0 ? timeout1 : timeout2);
            return QString();
        case LineEnd::LaterFailed:
            // A failed read inside the header is no end of it.
            logError("Socket::receiveString, r == -1");
            logWarn(timeout2);
            return QString();
        case LineEnd::TooLong:
            // What follows the cut would be read as a line of its own.
            logWarn("$, header line longer than $ bytes", who, RECEIVE_STRING_MAX);
            return QString();
        case LineEnd::Done:
            break;
        }
        const QString line = lineText(bytes);
        // An empty first line returns a lone CRLF rather than empty text, so the caller goes on to
        // fromString instead of reporting a failed read; fromString then rejects it for its empty
        // first line.
        if (line.isEmpty())
            return read == 0 ? QStringLiteral("\r\n") : collected + QLatin1String("\r\n");
        collected += line;
        collected += QLatin1String("\r\n");
    }
    // maxLines non-empty lines came with no empty line after them.
    logWarn(tooLong);
    return QString();
}

QString Socket::readHttpHeader()
{
    return readHeaderLines(HEADER_LINES_MAX, "Socket::readHttpHeader", "Socket::readHttpHeader, timeout", "Socket::readHttpHeader , timeout,2",
                           "Socket::readHttpHeader, read 3.... ?");
}

bool HttpHeader::fromSocketClassic(Socket *socket)
{
    if (socket == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "socket == NULL");
    // Allows 30 lines, fewer than readHttpHeader's HEADER_LINES_MAX.
    const QString text = socket->readHeaderLines(30, "HttpHeader::fromSocketClassic",
                                                 "HttpHeader::fromSocketClassic , timeout",
                                                 "HttpHeader::fromSocketClassic , timeout,2",
                                                 "HttpHeader::fromSocketClassic, read 3.... ?");
    if (text.isEmpty())
        return false;
    return fromString(text);
}

} // namespace qel
