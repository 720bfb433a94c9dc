/*
 * Checks how HttpHeader turns HTTP header text into a first line plus a key-value record, and how
 * it writes that record back out with CRLF endings. It also covers the lookups built on the record
 * (host, port, keep-alive, typed fields), the refusal of values that carry CR or LF, the GET
 * request built from a URL, the indented log dump, and the extension-to-MIME table. Each test
 * builds its own header and reads back fields or captured log text.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/HttpHeader.h"
#include "qel/Mime.h"

#include <gtest/gtest.h>

using qel::HttpHeader;

namespace {

TEST(HttpHeader, RequestWithHostPortAndKeepAlive)
{
    HttpHeader h;
    ASSERT_TRUE(h.fromString("GET /a/b.html HTTP/1.1\r\nHost: example:8080\r\nConnection: keep-alive\r\n\r\n"));
    EXPECT_TRUE(h.isRequest());
    EXPECT_EQ(h.getFirstLine().getRequestType(), qel::REQUEST_TYPE_GET);
    EXPECT_EQ(h.getResource(), "/a/b.html");
    EXPECT_TRUE(h.getFirstLine().isHttp11());
    EXPECT_FALSE(h.getFirstLine().isHttp1());
    EXPECT_EQ(h.getHost(), "example");
    EXPECT_EQ(h.getPort(), 8080u);
    EXPECT_TRUE(h.isKeepAlive());
    // The count is two because the first line is kept apart from the fields; only Host and
    // Connection are counted.
    EXPECT_EQ(h.countAttributes(), 2u);
}

TEST(HttpHeader, StatusLines)
{
    struct Row
    {
        const char *text;
        bool ok;
        bool request;
        unsigned code;
        qel::REQUEST_TYPE type;
    };
    // The status prefix is matched only as all upper case, all lower case or "Http"; "hTTP" is
    // read as a three-token request. A lower-case method on the first line still gives GET, unlike
    // requestTypeFromString. A version with no code or text fails.
    const Row rows[] = {
        {"HTTP/1.1 404 Not Found\r\n\r\n", true, false, 404, qel::REQUEST_TYPE_NOT_SUPPORTED},
        {"http/1.0 200 OK\r\n\r\n", true, false, 200, qel::REQUEST_TYPE_NOT_SUPPORTED},
        {"Http/1.0 301 Moved\r\n\r\n", true, false, 301, qel::REQUEST_TYPE_NOT_SUPPORTED},
        // Not a status prefix: three tokens make a request of an unknown method.
        {"hTTP/1.0 200 OK\r\n\r\n", true, true, 0, qel::REQUEST_TYPE_NOT_SUPPORTED},
        {"get / HTTP/1.0\r\n\r\n", true, true, 0, qel::REQUEST_TYPE_GET},
        {"HEAD /x HTTP/1.0\r\n\r\n", true, true, 0, qel::REQUEST_TYPE_HEAD},
        {"HTTP/1.1 abc\r\n\r\n", true, false, 0, qel::REQUEST_TYPE_NOT_SUPPORTED},
        {"HTTP/1.1\r\n\r\n", false, true, 0, qel::REQUEST_TYPE_NOT_SUPPORTED},
    };
    for (const Row &row : rows) {
        HttpHeader h;
        EXPECT_EQ(h.fromString(row.text), row.ok) << row.text;
        EXPECT_EQ(h.isRequest(), row.request) << row.text;
        EXPECT_EQ(h.getCode(), row.code) << row.text;
        EXPECT_EQ(h.getFirstLine().getRequestType(), row.type) << row.text;
    }
    HttpHeader notFound;
    ASSERT_TRUE(notFound.fromString("HTTP/1.1 404 Not Found\r\n\r\n"));
    EXPECT_TRUE(notFound.is404());
    // For a status line, the first line's isRequest and the header's isRequest give different
    // answers; both are pinned here.
    EXPECT_TRUE(notFound.getFirstLine().isRequest()); // a code was read
}

TEST(HttpHeader, RequestTypeTexts)
{
    EXPECT_EQ(qel::requestTypeFromString("GET"), qel::REQUEST_TYPE_GET);
    EXPECT_EQ(qel::requestTypeFromString("POST"), qel::REQUEST_TYPE_POST);
    EXPECT_EQ(qel::requestTypeFromString("HEAD"), qel::REQUEST_TYPE_HEAD);
    // requestTypeFromString matches method names only in exact upper case.
    EXPECT_EQ(qel::requestTypeFromString("get"), qel::REQUEST_TYPE_NOT_SUPPORTED);
    EXPECT_EQ(qel::stringFromRequestType(qel::REQUEST_TYPE_POST), "POST");
    EXPECT_EQ(qel::stringFromRequestType(qel::REQUEST_TYPE_NOT_SUPPORTED), "NOT_SUPPORTED");
    // A value outside the enum falls through to the fixed fallback text instead of failing.
    EXPECT_EQ(qel::stringFromRequestType(qel::REQUEST_TYPE(7)), "???stringFromRequestType??? should not be here");
}

// A failed parse does not clear the header: fields read before the failure stay set.
TEST(HttpHeader, RejectedTextsKeepFieldsReadBefore)
{
    kit::LogCapture log;
    HttpHeader h;
    EXPECT_FALSE(h.fromString("GET /x\r\nA: 1\r\n\r\n"));
    EXPECT_TRUE(log.contains("first line is not HTTP"));
    EXPECT_EQ(h.getString("A"), "1");

    HttpHeader bare;
    // A field line ending in a bare LF stops the parse at that line, so A is kept and B is never
    // stored.
    EXPECT_FALSE(bare.fromString("GET / HTTP/1.1\r\nA: 1\r\nB: 2\n\r\n"));
    EXPECT_TRUE(log.contains("strange2"));
    EXPECT_EQ(bare.getString("A"), "1");
    EXPECT_FALSE(bare.hasAttribute("B"));

    HttpHeader first;
    // A bare LF after the first line fails before any field is read.
    EXPECT_FALSE(first.fromString("GET / HTTP/1.1\nA: 1\r\n"));
    EXPECT_TRUE(log.contains("strange1"));
    EXPECT_FALSE(first.hasAttributes());

    // No line feed at all: nothing is read or changed.
    HttpHeader kept(200, "OK", 1);
    kept.setHost("h");
    // Without any LF, even a lone trailing CR, fromString returns false before touching the
    // header: the status line and the one Host field remain.
    for (const char *text : {"", "GET / HTTP/1.1", "GET / HTTP/1.1\r"}) {
        EXPECT_FALSE(kept.fromString(text)) << text;
        EXPECT_EQ(kept.getFirstLine().strLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(kept.countAttributes(), 1u);
        EXPECT_FALSE(kept.isRequest());
    }
}

TEST(HttpHeader, FieldValuesAndEmptyLines)
{
    HttpHeader h;
    // An empty line does not end the fields; text after the last LF is no line.
    ASSERT_TRUE(h.fromString("GET / HTTP/1.1\r\nA:x\r\nB: y\r\n\r\nC:  z  \r\nD: tail"));
    EXPECT_EQ(h.getString("A"), "x");
    EXPECT_EQ(h.getString("B"), "y");
    // Only one space after the colon is dropped; further leading spaces and all trailing spaces
    // stay in the value.
    EXPECT_EQ(h.getString("C"), " z  ");
    EXPECT_FALSE(h.hasAttribute("D"));
    EXPECT_EQ(h.getString("E", "none"), "none");

    kit::LogCapture log;
    h.addKeyVal(":v");
    EXPECT_TRUE(log.contains("key.length == 0"));
    h.addKeyVal("novalue");
    EXPECT_TRUE(log.contains("*p == 0, keyVal 'novalue'"));
    // A colon with nothing after it still stores the key, with an empty value.
    h.addKeyVal("Host:");
    EXPECT_TRUE(h.hasAttribute("Host"));
    // The field goes under "host", so host(), which reads "Host", still sees the empty value
    // stored above.
    h.addKeyVal("host: lower"); // keys are case-sensitive
    EXPECT_EQ(h.host(), "");
    EXPECT_EQ(h.getString("host"), "lower");

    HttpHeader without;
    EXPECT_FALSE(without.fromStringWithoutFirstLine(""));
    // Here a bare LF does end a field line, so B is read; C has no LF and is dropped, as in
    // fromString.
    EXPECT_TRUE(without.fromStringWithoutFirstLine("A: 1\r\nB: 2\nC: 3"));
    EXPECT_EQ(without.keys(), QStringList({"A", "B"}));
    EXPECT_TRUE(without.getFirstLine().strLine.isEmpty());
}

TEST(HttpHeader, HostAndPort)
{
    struct Row
    {
        const char *value; // null: no field
        const char *host;
        unsigned port;
        const char *message;
    };
    // An empty or missing field falls back to port 80 and logs why. A port that is not a number
    // also gives 80. With "name::81" the host stops at the first colon and the port is taken from
    // after the last one. ":::" gives an empty host.
    const Row rows[] = {
        {nullptr, "", 80, "HttpHeader::getPort, what ????, s ''"},
        {"", "", 80, "HttpHeader::getPort, what ????, s ''"},
        {"name", "name", 80, "HttpHeader::getPort, standard, return 80"},
        {"name:abc", "name", 80, nullptr},
        {"name::81", "name", 81, nullptr},
        {":::", "", 80, "HttpHeader::getHost, what ????, s ':::'"},
    };
    for (const Row &row : rows) {
        kit::LogCapture log;
        HttpHeader h;
        if (row.value)
            h.addKeyVal(QStringLiteral("Host: ") + row.value);
        EXPECT_EQ(h.getHost(), row.host) << row.value;
        EXPECT_EQ(h.getPort(), row.port) << row.value;
        if (row.message) {
            EXPECT_TRUE(log.contains(row.message)) << row.value;
        }
    }
}

TEST(HttpHeader, WireFormAndTypedFields)
{
    HttpHeader h(200, "OK", 0);
    h.setContenLen(12);
    EXPECT_EQ(h.toStringCRLF(), "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n");
    // A header built with false has an empty first line, so its wire form is only the closing
    // CRLF.
    EXPECT_EQ(HttpHeader(false).toStringCRLF(), "\r\n");
    EXPECT_EQ(HttpHeader(404, "Not Found", 1).getFirstLine().strLine, "HTTP/1.1 404 Not Found");

    HttpHeader all;
    all.setAccept("a");
    all.setAcceptEncoding("gzip");
    all.setAcceptLanguage("de");
    all.setCacheControl("no-cache");
    all.setConnectionKeepAlive();
    all.setMime("text/html");
    all.setCopyright("c");
    all.setDecription("d");
    all.setExpires("e");
    all.setContenLanguage("en");
    // A length beyond 32 bits checks that the value is kept at 64 bits through storing and reading
    // back.
    all.setContenLen(1234567890123);
    all.setHost("h:1");
    all.setLastModified("m");
    all.setUserAgent("u");
    all.setUpgradeInsecureRequest(1);
    EXPECT_EQ(all.accept(), "a");
    EXPECT_EQ(all.acceptEncoding(), "gzip");
    EXPECT_EQ(all.acceptLanguage(), "de");
    EXPECT_EQ(all.cacheControl(), "no-cache");
    // The upper-case key finds the value set by setCacheControl.
    EXPECT_EQ(all.getString("CACHE-CONTROL"), "no-cache");
    EXPECT_TRUE(all.isKeepAlive());
    EXPECT_EQ(all.contentType(), "text/html");
    EXPECT_EQ(all.copyright(), "c");
    EXPECT_EQ(all.description(), "d");
    EXPECT_EQ(all.expires(), "e");
    EXPECT_EQ(all.getContenLanguage(), "en");
    EXPECT_EQ(all.getContentLength(), 1234567890123u);
    EXPECT_EQ(all.getPort(), 1u);
    EXPECT_EQ(all.lastModified(), "m");
    EXPECT_EQ(all.getUserAgent(), "u");
    EXPECT_TRUE(all.isUpgradeInsecureRequest());
    // The argument is the default returned when Accept is missing.
    EXPECT_EQ(HttpHeader().accept("*/*"), "*/*");
    EXPECT_FALSE(HttpHeader().isKeepAlive());

    // What is written reads back to the same fields.
    all.getFirstLine().strLine = "GET / HTTP/1.1";
    HttpHeader again;
    ASSERT_TRUE(again.fromString(all.toStringCRLF()));
    EXPECT_EQ(again.getAttributes(), all.getAttributes());
}

TEST(HttpHeader, LineBreaksAreRefused)
{
    kit::LogCapture log;
    HttpHeader h(200, "OK", 0);
    // Each setter, and addKeyVal, rejects a value containing CR or LF, logs a warning and stores
    // nothing.
    h.setUserAgent("x\r\nSet-Cookie: a=b");
    h.setHost("h\n");
    h.setConnection("close\r");
    h.addKeyVal("A: 1\rB: 2");
    EXPECT_FALSE(h.hasAttributes());
    EXPECT_GE(log.texts(qel::LOG_LEVEL_WARNING).size(), 4);

    // Set through the record itself: left out of the wire form with a WARN.
    log.clear();
    // setString stores the bad value, but toStringCRLF skips that field when writing and warns
    // once, so Good is the only field written.
    h.setString("Evil", "1\r\nX: 2");
    h.setString("Good", "1");
    EXPECT_EQ(h.toStringCRLF(), "HTTP/1.0 200 OK\r\nGood: 1\r\n\r\n");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 1);

    HttpHeader url;
    // A URL containing a line break leaves the first line empty and adds no field.
    url.setGetResource("http://example/a\r\nX: 1");
    EXPECT_TRUE(url.getFirstLine().strLine.isEmpty());
    EXPECT_FALSE(url.hasAttributes());
}

TEST(HttpHeader, GetResourceFromUrl)
{
    struct Row
    {
        const char *url;
        const char *line; // null: refused
        const char *host;
    };
    // A URL with no scheme is treated as http. The fragment and the port are dropped, an empty
    // path becomes "/", spaces become %20 and %41 is decoded to A. https and ftp are refused with
    // a log line and leave the header empty.
    const Row rows[] = {
        {"example/index.html", "GET /index.html HTTP/1.1", "example"},
        {"http://example/index.html#top", "GET /index.html HTTP/1.1", "example"},
        {"http://example", "GET / HTTP/1.1", "example"},
        {"http://example/a b?x=1", "GET /a%20b?x=1 HTTP/1.1", "example"},
        {"http://example:8080/q?a=%41 b", "GET /q?a=A%20b HTTP/1.1", "example"},
        {"https://example/", nullptr, nullptr},
        {"ftp://example/", nullptr, nullptr},
    };
    for (const Row &row : rows) {
        kit::LogCapture log;
        HttpHeader h;
        h.setGetResource(row.url);
        if (!row.line) {
            EXPECT_TRUE(h.getFirstLine().strLine.isEmpty()) << row.url;
            EXPECT_FALSE(h.hasAttributes()) << row.url;
            EXPECT_TRUE(log.contains("not supported yet!")) << row.url;
            continue;
        }
        EXPECT_EQ(h.getFirstLine().strLine, row.line) << row.url;
        EXPECT_EQ(h.getString("HOST"), row.host) << row.url;
        // The host from the URL is stored under "HOST", which getHost does not read.
        EXPECT_EQ(h.getHost(), ""); // "Host" is another key
    }
}

TEST(HttpHeader, ShowContents)
{
    kit::LogCapture log;
    HttpHeader h;
    ASSERT_TRUE(h.fromString("GET / HTTP/1.1\r\nA: 1\r\n\r\n"));
    h.showContents(2, qel::LOG_LEVEL_INFO);
    h.showContentsOnly(0, qel::LOG_LEVEL_INFO);
    // A field added after the first dumps appears in the second pair of dumps with its value shown
    // as '***'.
    h.addKeyVal("X-Api-Key: abc"); // values of secret-looking keys are masked
    h.showContents(2, qel::LOG_LEVEL_INFO);
    h.showContentsOnly(0, qel::LOG_LEVEL_INFO);
    std::vector<kit::LogLine> lines;
    for (const kit::LogLine &line : log.lines())
        if (line.level & qel::LOG_LEVEL_INFO)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 16u);
    const QStringList texts = {"HttpHeader", "<<<GET / HTTP/1.1>>>", "A: '1'", "~Header", "Header [1]", "A: '1'",
                               "~Header", "HttpHeader", "<<<GET / HTTP/1.1>>>", "A: '1'", "X-Api-Key: '***'", "~Header",
                               "Header [2]", "A: '1'", "X-Api-Key: '***'", "~Header"};
    // With indent 2, showContents prints its title and closing line at 2, the first line at 6 and
    // each field at 10. showContentsOnly at 0 prints "Header [n]" with n the field count, each
    // field at 4, and its closing line at 0.
    const unsigned indents[] = {2, 6, 10, 2, 0, 4, 0, 2, 6, 10, 10, 2, 0, 4, 4, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, texts[int(i)]);
        EXPECT_EQ(lines[i].indentation, indents[i]) << i;
    }
}

TEST(Mime, TableDefaultAndReverseLookup)
{
    qel::Mime mime;
    EXPECT_EQ(mime["html"], "text/html");
    EXPECT_EQ(mime["gz"], "application/x-gzip");
    // Lookup is by the exact lower-case extension without a dot; anything else gets
    // application/octet-stream.
    EXPECT_EQ(mime["HTML"], "application/octet-stream");
    EXPECT_EQ(mime[".html"], "application/octet-stream");
    // Reverse lookup gives one extension per type, "htm" for text/html. The default type has no
    // extension.
    EXPECT_EQ(mime.mimeToExtension("text/html"), "htm");
    EXPECT_EQ(mime.mimeToExtension("image/jpeg"), "jpeg");
    EXPECT_EQ(mime.mimeToExtension("application/octet-stream"), "");

    // Assigning through an unknown key changes the default this instance returns for every unknown
    // key, without adding a reverse entry.
    mime["nothing"] = "text/x-new";
    EXPECT_EQ(mime["other"], "text/x-new");
    EXPECT_EQ(mime.mimeToExtension("text/x-new"), "");
    mime["png"] = "image/x-png";
    EXPECT_EQ(mime["png"], "image/x-png");
    // Changes to one Mime leave a freshly built one with the standard table and default.
    EXPECT_EQ(qel::Mime()["png"], "image/png");
    EXPECT_EQ(qel::Mime()["nothing"], "application/octet-stream");
}

} // namespace
