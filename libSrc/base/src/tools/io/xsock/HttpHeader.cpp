/*
 * Builds, parses, reads and writes HTTP headers made of a first line held in firstLine and
 * key-value fields kept in mapAttributes through setString and getString. fromSocket waits for
 * lines on a BasicSocket and gathers them up to the empty line into CRLF text. It hands that text
 * to fromString, which splits off the first line, adds each field through addKeyVal and decides
 * from the first line whether the header is a request or a response. toStringCRLF writes the same
 * form back. setField, addKeyVal and toStringCRLF refuse a CR or LF in a field, so no value can
 * end its line early on the wire.
 */
#include "qel/HttpHeader.h"

#include "qel/BasicSocket.h"
#include "qel/ConnectionEnd.h"
#include "qel/Logger.h"
#include "qel/SecretMask.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace qel {

namespace {

const QString KEY_ACCEPT = QStringLiteral("Accept");
const QString KEY_ACCEPT_ENCODING = QStringLiteral("Accept-Encoding");
const QString KEY_ACCEPT_LANGUAGE = QStringLiteral("Accept-Language");
const QString KEY_CACHE_CONTROL = QStringLiteral("CACHE-CONTROL");
const QString KEY_CONNECTION = QStringLiteral("Connection");
const QString KEY_CONTENT_TYPE = QStringLiteral("Content-Type");
const QString KEY_COPYRIGHT = QStringLiteral("Copyright");
const QString KEY_DESCRIPTION = QStringLiteral("Description");
const QString KEY_EXPIRES = QStringLiteral("EXPIRES");
const QString KEY_CONTENT_LANGUAGE = QStringLiteral("Content-Language");
const QString KEY_CONTENT_LENGTH = QStringLiteral("Content-Length");
const QString KEY_HOST = QStringLiteral("Host");
const QString KEY_LAST_MODIFIED = QStringLiteral("LAST-MODIFIED");
const QString KEY_USER_AGENT = QStringLiteral("User-Agent");
const QString KEY_UPGRADE_INSECURE = QStringLiteral("Upgrade-Insecure-Requests");

// Header texts are 8-bit: characters beyond Latin-1 are replaced as on the wire.
QString asLatin1(const QString &text)
{
    return QString::fromLatin1(text.toLatin1());
}

// The "Host" value split at colons (runs of colons give no empty token).
Tokenizer hostTokens(const QString &value)
{
    // For example, 'example.org:8080' gives 'example.org' and '8080'; a value with no colon gives
    // one token.
    return Tokenizer(value, QStringLiteral(":"));
}

// Longest line and most lines fromSocket takes; one wait for each new packet.
constexpr int SOCKET_LINE_MAX = 1024;
constexpr int SOCKET_LINES_MAX = 30;
constexpr int SOCKET_WAIT_MS = 30000;

// ": " and why the connection ended the read, from the socket's record of
// its end: the server's stop, the peer's end, or the error that cut it (a
// failed TLS handshake, a reset); nothing for the wait's own time-out.
QString readFailure(BasicSocket *socket)
{
    const ConnectionEnd end = socket->connectionEnd();
    if (end.stopped())
        return QStringLiteral(": the server stopped");
    if (end.peer() == ConnectionEnd::Peer::Ended)
        return QStringLiteral(": the peer closed the connection");
    if (end.peer() == ConnectionEnd::Peer::Gone || end.ours() == ConnectionEnd::Ours::Cut)
        return QStringLiteral(": ") + socket->errorString();
    return QString();
}

// Waits for new data only while no whole line (its LF, or SOCKET_LINE_MAX
// bytes) is buffered: a header that came in one packet is read at once.
bool waitForLine(BasicSocket *socket)
{
    QTcpSocket *s = socket->getSocket();
    // canReadLine means an LF is buffered; otherwise a line that has reached SOCKET_LINE_MAX bytes
    // also ends the wait, so takeLine can refuse it instead of waiting for an LF that may never
    // come.
    while (!s->canReadLine() && s->bytesAvailable() < SOCKET_LINE_MAX) {
        // False means no new data came in one wait; the callers then tell a stop, a peer's end and
        // an error apart through connectionEnd.
        if (!socket->flushRead(SOCKET_WAIT_MS))
            return false;
    }
    return true;
}

// The next line after waitForLine (which leaves a whole line or at least
// SOCKET_LINE_MAX bytes buffered), or false when its first SOCKET_LINE_MAX
// bytes hold no LF: the rest of such a line must not be read as a field.
bool takeLine(BasicSocket *socket, QString &line)
{
    // peek leaves the bytes in the buffer, so this test consumes nothing; only receiveString below
    // takes the line.
    if (socket->getSocket()->peek(SOCKET_LINE_MAX).indexOf('\n') < 0) {
        logWarn("HttpHeader::fromSocket, header line longer than $ bytes", SOCKET_LINE_MAX);
        return false;
    }
    line = socket->receiveString(SOCKET_LINE_MAX);
    return true;
}

} // namespace

HttpHeader::HttpHeader(bool isRequestHeader)
    : request(isRequestHeader)
{
}

// Keeps the text as the first line without tokenizing it, so the first-line getters see no tokens
// until a scan runs.
HttpHeader::HttpHeader(const QString &line)
    : request(false)
{
    firstLine.strLine = line;
}

// For example, (404, "Not Found", 1) gives 'HTTP/1.1 404 Not Found', and the scan sets the code to
// 404.
HttpHeader::HttpHeader(int answerCode, const QString &reason, int minor)
    : request(false)
{
    firstLine.strLine = QStringLiteral("HTTP/1.%1 %2 %3").arg(minor).arg(answerCode).arg(reason);
    firstLine.scanResponseLine();
}

HttpHeader::~HttpHeader() = default;

bool HttpHeader::hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

void HttpHeader::setField(const QString &key, const QString &value)
{
    // A CR or LF in either would split the field across lines when it is written; the field is
    // then left as it was.
    if (hasLineBreak(key) || hasLineBreak(value)) {
        logWarn("HttpHeader::setField, a line break in field '$' refused", key.simplified());
        return;
    }
    setString(key, value);
}

bool HttpHeader::fromString(const QString &text)
{
    const QString s = asLatin1(text);
    // The first line must end in CRLF. The check only asks for a CR somewhere before the first LF,
    // and the character just before the LF is then dropped as that CR.
    const int firstEnd = s.indexOf(QLatin1Char('\n'));
    if (firstEnd < 0) {
        logDebug("HttpHeader::fromString, no line end in the text");
        return false;
    }
    if (!s.leftRef(firstEnd).contains(QLatin1Char('\r'))) {
        logDebug("Header::from_String_old - strange1");
        return false;
    }
    firstLine.strLine = s.left(firstEnd - 1);

    int start = firstEnd + 1;
    // Each later line must hold a CR too, and its last character is cut before addKeyVal. The
    // empty line ending the header ('\r' alone) gives an empty field and is skipped.
    for (;;) {
        const int end = s.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            break; // what follows the last line feed is not a line
        const QStringRef line = s.midRef(start, end - start);
        if (!line.contains(QLatin1Char('\r'))) {
            logDebug("Header::from_String_old - strange2");
            logDebug("<<<$>>>", s);
            logDebug("");
            return false;
        }
        const QString field = line.left(line.size() - 1).toString();
        if (!field.isEmpty())
            addKeyVal(field);
        start = end + 1;
    }

    // Assumed a request unless the first line starts with 'HTTP' in one of three spellings and
    // scans as a response.
    request = true;
    const QString &first = firstLine.strLine;
    if (first.startsWith(QLatin1String("HTTP")) || first.startsWith(QLatin1String("http"))
        || first.startsWith(QLatin1String("Http"))) {
        if (firstLine.scanResponseLine()) {
            request = false;
            return true;
        }
    } else if (firstLine.scanRequestLine()) {
        return true;
    }
    logDebug("HttpHeader::from_String_old - first line is not HTTP");
    return false;
}

// This overload skips the first-line handling above; the text goes straight to the record base's
// parser.
void HttpHeader::fromString(const QString &text, bool semicolonForm, bool splitAtLineEnds)
{
    XRecord::fromString(text, semicolonForm, splitAtLineEnds);
}

bool HttpHeader::fromStringWithoutFirstLine(const QString &text)
{
    if (text.isEmpty()) {
        logError("HttpHeader::fromStringWithoutFirstLine, s == '' ");
        return false;
    }
    QString line;
    // CRs are dropped wherever they stand and each LF ends a field. Text after the last LF is not
    // added, so 'A: 1\nB: 2' adds only A.
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n')) {
            if (!line.isEmpty())
                addKeyVal(line);
            line.clear();
            continue;
        }
        line.append(c);
    }
    // True for any non-empty text, even when no line held a valid field.
    return true;
}

void HttpHeader::addKeyVal(const QString &text)
{
    const QString s = asLatin1(text);
    const int colon = s.indexOf(QLatin1Char(':'));
    // Refuses an empty text or one that starts with a colon, which has no key.
    if (colon == 0 || s.isEmpty()) {
        logWarn("HttpHeader::addKeyVal, s.length:$, key.length == 0", s.length());
        return;
    }
    if (colon < 0) {
        logWarn("HttpHeader::addKeyVal, *p == 0, keyVal '$'", s);
        return;
    }
    if (hasLineBreak(s)) {
        logWarn("HttpHeader::addKeyVal, line break in the field line refused, key '$'", s.left(colon).simplified());
        return;
    }
    // Only one space after the colon is skipped, so 'Host:  x' stores ' x'; the key is kept as
    // written, spaces included.
    int valueStart = colon + 1;
    if (valueStart < s.size() && s.at(valueStart) == QLatin1Char(' '))
        ++valueStart;
    setString(s.left(colon), s.mid(valueStart));
}

bool HttpHeader::fromSocket(BasicSocket *socket, bool readOneMore)
{
    QEL_CHECK_NULL(socket);
    if (!waitForLine(socket)) {
        // A peer that ends a kept-alive connection before the next request
        // ends it in order (its FIN, or a TLS close_notify): no failure. A
        // connection that a TLS or other error ended is one.
        const QTcpSocket *s = socket->getSocket();
        const auto *tls = qobject_cast<const QSslSocket *>(s);
        const ConnectionEnd end = socket->connectionEnd();
        if (s->bytesAvailable() == 0 && end.stopped()) {
            // Between two requests the server's own stop ends the wait; a
            // request it cut in its first line is a failure (below).
            logInfo("HttpHeader::fromSocket, the server stopped");
        } else if (s->bytesAvailable() == 0 && end.peer() == ConnectionEnd::Peer::Ended) {
            // A client that leaves in the middle of its handshake (a scan, a
            // client that gave up or refused the certificate) did not end a
            // connection in order.
            if (tls != nullptr && !tls->isEncrypted())
                logWarn("HttpHeader::fromSocket, the peer closed or reset the connection before the TLS handshake "
                        "completed");
            else
                logInfo("HttpHeader::fromSocket, the peer closed the connection");
        } else {
            // Any other end: bytes were left without a whole line, or the wait ended with a
            // time-out or an error.
            logWarn("HttpHeader::fromSocket, read 1.... ?$", readFailure(socket));
        }
        return false;
    }
    QString collected;
    QString line;
    if (!takeLine(socket, line))
        return false;
    // Counts every line, the first line included. The check at the loop's head lets 29 non-empty
    // lines through, so the 30th line must be the empty one that ends the header.
    int linesRead = 1;
    while (!line.isEmpty()) {
        if (linesRead >= SOCKET_LINES_MAX) {
            logWarn("HttpHeader::fromSocket, read 3.... ?");
            return false;
        }
        // Each line is rebuilt with CRLF, the form that fromString checks for.
        collected += line;
        collected += QLatin1String("\r\n");
        if (!waitForLine(socket)) {
            logWarn("HttpHeader::fromSocket, read 2.... ?$", readFailure(socket));
            return false;
        }
        if (!takeLine(socket, line))
            return false;
        ++linesRead;
    }
    collected += QLatin1String("\r\n");
    // The extra line plays no part in the header, but a failure to get it fails the whole read
    // even though the header was complete.
    if (readOneMore) {
        if (!waitForLine(socket)) {
            logWarn("HttpHeader::fromSocket, read 3.... ?$", readFailure(socket));
            return false;
        }
        (void)socket->receiveString(SOCKET_LINE_MAX);
    }
    // fromString decides the result: a first line that is neither a request nor a status line
    // fails here.
    return fromString(collected);
}

// The argument is unused. Fields come in mapAttributes' iteration order, each as 'key: value' with
// CRLF, and a blank line ends the header; without a first line the text starts with the fields.
QString HttpHeader::toStringCRLF(unsigned) const
{
    QString out;
    if (!firstLine.strLine.isEmpty()) {
        out += firstLine.strLine;
        out += QLatin1String("\r\n");
    }
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it) {
        if (hasLineBreak(it.key()) || hasLineBreak(it.value())) {
            logWarn("HttpHeader::toStringCRLF, field with a line break left out, key '$'", it.key().simplified());
            continue;
        }
        out += it.key();
        out += QLatin1String(": ");
        out += it.value();
        out += QLatin1String("\r\n");
    }
    out += QLatin1String("\r\n");
    return out;
}

QString HttpHeader::getHost() const
{
    // For example, 'example.org:8080' gives 'example.org'; a value with no token gives an empty
    // string.
    const QString value = getString(KEY_HOST);
    const Tokenizer toks = hostTokens(value);
    if (toks.size() == 0) {
        logDebug("HttpHeader::getHost, what ????, s '$'", value);
        return QString();
    }
    return toks.tokenAt(0);
}

std::uint32_t HttpHeader::getPort() const
{
    const QString value = getString(KEY_HOST);
    Tokenizer toks = hostTokens(value);
    // 80 when the value has no token or no port part, e.g. 'example.org'; otherwise the second
    // token is read as the port, so '8080' gives 8080, with 80 handed to nextLong.
    if (toks.size() == 0) {
        logDebug("HttpHeader::getPort, what ????, s '$'", value);
        return 80;
    }
    if (toks.size() == 1) {
        logDebug("HttpHeader::getPort, standard, return 80");
        return 80;
    }
    toks.nextToken();
    return std::uint32_t(toks.nextLong(80));
}

void HttpHeader::setGetResource(const QString &text)
{
    if (hasLineBreak(text)) {
        logWarn("HttpHeader::setGetResource - line break in the URL refused");
        return;
    }
    QUrl url(text, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    logTest("host: '$'", url.host(QUrl::FullyDecoded));
    logTest("path: '$'", url.path(QUrl::FullyDecoded));
    logTest("scheme: '$'", url.scheme());
    // Any scheme other than http, https included, leaves the header unchanged.
    if (url.scheme() != QLatin1String("http")) {
        logWarn("HttpHeader::setGetResource - '$' not supported yet!", url.scheme());
        return;
    }
    // Encoded, so that no character of the URL can end or split the line.
    QString resource = url.path(QUrl::FullyEncoded);
    if (resource.isEmpty())
        resource = QStringLiteral("/");
    if (url.hasQuery())
        resource += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    setString(QStringLiteral("HOST"), url.host(QUrl::FullyDecoded));
    firstLine.strLine = QStringLiteral("GET ") + resource + QStringLiteral(" HTTP/1.1");
}

// The formatter is unused; each value passes through secret::maskedValue with its key before it is
// logged.
void HttpHeader::showContents(unsigned indentation, unsigned levelBits, const KeyValueFormatter &) const
{
    detail::logAt(levelBits, indentation, "HttpHeader");
    if (!firstLine.strLine.isEmpty())
        detail::logAt(levelBits, indentation + 4, "<<<$>>>", firstLine.strLine);
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it)
        detail::logAt(levelBits, indentation + 8, "$: '$'", it.key(), secret::maskedValue(it.key(), it.value()));
    detail::logAt(levelBits, indentation, "~Header");
}

void HttpHeader::showContentsOnly(unsigned indentation, unsigned levelBits) const
{
    detail::logAt(levelBits, indentation, "Header [$]", countAttributes());
    for (auto it = mapAttributes.cbegin(); it != mapAttributes.cend(); ++it)
        detail::logAt(levelBits, indentation + 4, "$: '$'", it.key(), secret::maskedValue(it.key(), it.value()));
    detail::logAt(levelBits, indentation, "~Header");
}

// --- typed fields --------------------------------------------------------------

QString HttpHeader::accept(const QString &defaultValue) const { return getString(KEY_ACCEPT, defaultValue); }
// The text setters go through setField and so refuse a CR or LF; the numeric ones use setLong and
// setInt.
void HttpHeader::setAccept(const QString &value) { setField(KEY_ACCEPT, value); }
QString HttpHeader::acceptEncoding() const { return getString(KEY_ACCEPT_ENCODING); }
void HttpHeader::setAcceptEncoding(const QString &value) { setField(KEY_ACCEPT_ENCODING, value); }
QString HttpHeader::acceptLanguage(const QString &defaultValue) const
{
    return getString(KEY_ACCEPT_LANGUAGE, defaultValue);
}
void HttpHeader::setAcceptLanguage(const QString &value) { setField(KEY_ACCEPT_LANGUAGE, value); }
QString HttpHeader::cacheControl() const { return getString(KEY_CACHE_CONTROL); }
void HttpHeader::setCacheControl(const QString &value) { setField(KEY_CACHE_CONTROL, value); }
QString HttpHeader::connection() const { return getString(KEY_CONNECTION); }
void HttpHeader::setConnection(const QString &value) { setField(KEY_CONNECTION, value); }
void HttpHeader::setConnectionKeepAlive() { setField(KEY_CONNECTION, QStringLiteral("keep-alive")); }
// A case-sensitive substring test: 'keep-alive' inside a longer value counts, 'Keep-Alive' does
// not.
bool HttpHeader::isKeepAlive() const { return connection().contains(QLatin1String("keep-alive")); }
QString HttpHeader::contentType() const { return getString(KEY_CONTENT_TYPE); }
void HttpHeader::setContenType(const QString &value) { setField(KEY_CONTENT_TYPE, value); }
QString HttpHeader::copyright() const { return getString(KEY_COPYRIGHT); }
void HttpHeader::setCopyright(const QString &value) { setField(KEY_COPYRIGHT, value); }
QString HttpHeader::description() const { return getString(KEY_DESCRIPTION); }
void HttpHeader::setDecription(const QString &value) { setField(KEY_DESCRIPTION, value); }
QString HttpHeader::expires() const { return getString(KEY_EXPIRES); }
void HttpHeader::setExpires(const QString &value) { setField(KEY_EXPIRES, value); }
QString HttpHeader::getContenLanguage(const QString &defaultValue) const
{
    return getString(KEY_CONTENT_LANGUAGE, defaultValue);
}
void HttpHeader::setContenLanguage(const QString &value) { setField(KEY_CONTENT_LANGUAGE, value); }
// 0 when the field is absent, as the default given.
std::uint64_t HttpHeader::getContentLength() const { return getULong(KEY_CONTENT_LENGTH, 0); }
void HttpHeader::setContenLen(std::int64_t length) { setLong(KEY_CONTENT_LENGTH, length); }
QString HttpHeader::host() const { return getString(KEY_HOST); }
void HttpHeader::setHost(const QString &value) { setField(KEY_HOST, value); }
QString HttpHeader::lastModified() const { return getString(KEY_LAST_MODIFIED); }
void HttpHeader::setLastModified(const QString &value) { setField(KEY_LAST_MODIFIED, value); }
QString HttpHeader::userAgent() const { return getString(KEY_USER_AGENT); }
void HttpHeader::setUserAgent(const QString &value) { setField(KEY_USER_AGENT, value); }
int HttpHeader::upgradeInsecureRequest() const { return getInt(KEY_UPGRADE_INSECURE, 0); }
void HttpHeader::setUpgradeInsecureRequest(int value) { setInt(KEY_UPGRADE_INSECURE, value); }

} // namespace qel
