#pragma once

// The head of one HTTP/1.x message: its first line and its header fields,
// kept as case-sensitive keys in key order. Built from text, read from a
// socket or filled field by field, and written back with CR LF line ends.
// No field that holds a CR or LF is ever stored by this class or written by
// toStringCRLF, so a value from outside cannot add lines to a header.

#include "qel/BaseExport.h"
#include "qel/FirstLine.h"
#include "qel/XRecord.h"

#include <QString>

#include <cstdint>

namespace qel {

class BasicSocket;
class Socket;

class BASE_EXPORT HttpHeader : public XRecord
{
public:
    explicit HttpHeader(bool request = true);
    // Empty fields; the line is kept as given, not scanned.
    explicit HttpHeader(const QString &firstLine);
    // The status line "HTTP/1.<minor> <code> <reason>", scanned.
    HttpHeader(int code, const QString &reason, int minor);
    HttpHeader(const HttpHeader &other) = default;
    HttpHeader(HttpHeader &&other) noexcept = default;
    HttpHeader &operator=(const HttpHeader &other) = default;
    HttpHeader &operator=(HttpHeader &&other) noexcept = default;
    ~HttpHeader() override;

    // A whole header: the first line ended by CR LF, then field lines ended by
    // CR LF. False (with a DEBUG line) for a bare LF or a first line that is
    // neither a request nor a status line; fields read before stay. A text
    // without any LF is refused and changes nothing.
    bool fromString(const QString &text);
    // The record's attribute-text reader, unchanged (named here so that the
    // header reader above does not hide it).
    void fromString(const QString &text, bool semicolonForm, bool splitAtLineEnds) override;
    // Field lines only; the first line is not touched. A last line without LF
    // is dropped.
    bool fromStringWithoutFirstLine(const QString &text);
    // "key: value" (one blank after the colon dropped); refused with a WARN
    // for an empty key, no colon, or a CR or LF anywhere in the line.
    void addKeyVal(const QString &line);

    // Reads a header from a blocking socket: at most 30 lines of at most 1024
    // bytes (CR LF included; a longer line fails the read), each wait up to
    // 30 s for new data. With readOneMore one further line is read and dropped.
    // A peer that closes before the first byte ends in order (INFO), unless it
    // leaves a TLS handshake unfinished (WARN); so does the stop of the server
    // that accepted the socket. A read that the stop cuts off says so.
    bool fromSocket(BasicSocket *socket, bool readOneMore);
    // Reads a header from a socket of the system socket layer, one byte per
    // receive: at most 30 lines of at most 4000 bytes; false on a failed read,
    // a longer line or a longer header.
    bool fromSocketClassic(Socket *socket);

    // The wire form; the argument has no effect.
    QString toStringCRLF(unsigned unused = 0) const;

    // From the "Host" field: the part before the first colon, and the port
    // after it (80 when absent or not a number).
    QString getHost() const;
    std::uint32_t getPort() const;
    // Makes the record a GET request for the URL: the path and query, fully
    // encoded, on the first line; the host under "HOST". Only "http".
    void setGetResource(const QString &url);

    QString getResource() const { return firstLine.getResource(); }
    std::uint32_t getCode() const { return firstLine.code; }
    bool is404() const { return firstLine.code == 404; }
    bool isRequest() const { return request; }
    void setRequest(bool value) { request = value; }
    const FirstLine &getFirstLine() const { return firstLine; }
    FirstLine &getFirstLine() { return firstLine; }

    void showContents(unsigned indentation, unsigned levelBits,
                      const KeyValueFormatter &formatter = kvAsString) const override;
    void showContentsOnly(unsigned indentation, unsigned levelBits) const;

    // --- typed fields ---------------------------------------------------------
    QString accept(const QString &defaultValue = QString()) const;
    void setAccept(const QString &value);
    QString acceptEncoding() const;
    void setAcceptEncoding(const QString &value);
    QString acceptLanguage(const QString &defaultValue = QString()) const;
    void setAcceptLanguage(const QString &value);
    QString cacheControl() const;
    void setCacheControl(const QString &value);
    QString connection() const;
    void setConnection(const QString &value);
    void setConnectionKeepAlive();
    bool isKeepAlive() const;
    QString contentType() const;
    void setContenType(const QString &value);
    void setMime(const QString &value) { setContenType(value); }
    QString copyright() const;
    void setCopyright(const QString &value);
    QString description() const;
    void setDecription(const QString &value);
    QString expires() const;
    void setExpires(const QString &value);
    QString getContenLanguage(const QString &defaultValue = QString()) const;
    void setContenLanguage(const QString &value);
    std::uint64_t getContentLength() const;
    void setContenLen(std::int64_t length);
    QString host() const;
    void setHost(const QString &value);
    QString lastModified() const;
    void setLastModified(const QString &value);
    QString userAgent() const;
    QString getUserAgent() const { return userAgent(); }
    void setUserAgent(const QString &value);
    int upgradeInsecureRequest() const;
    bool isUpgradeInsecureRequest() const { return upgradeInsecureRequest() > 0; }
    void setUpgradeInsecureRequest(int value);

    // True when the text holds a CR or LF (which would end a header line).
    static bool hasLineBreak(const QString &text);

private:
    // Stores the field unless key or value holds a line break (WARN).
    void setField(const QString &key, const QString &value);

    FirstLine firstLine;
    bool request = true;
};

} // namespace qel
