// HTTP headers from outside input. The first byte picks the reader (a whole
// header, field lines only, or single field lines); the rest is the text as
// 8-bit characters, as it comes off the wire.
//
// Checked: no field has an empty key or a line break, and what toStringCRLF
// writes parses back to the same first line and fields.

#include "kit/FuzzKit.h"

#include "qel/HttpHeader.h"

using qel::HttpHeader;

namespace {

void checkWireFormReadsBack(HttpHeader &header, const QString &text)
{
    const QStringList keys = header.keys();
    for (const QString &key : keys) {
        FUZZ_CHECK(!key.isEmpty(), text);
        FUZZ_CHECK(!HttpHeader::hasLineBreak(key), text);
        FUZZ_CHECK(!HttpHeader::hasLineBreak(header.getString(key)), text);
    }
    // Without a first line the first field would be read as one.
    if (header.getFirstLine().strLine.isEmpty())
        header.getFirstLine().strLine = QStringLiteral("GET / HTTP/1.1");
    HttpHeader again;
    (void)again.fromString(header.toStringCRLF());
    FUZZ_CHECK(again.getFirstLine().strLine == header.getFirstLine().strLine, text);
    FUZZ_CHECK(again.getAttributes() == header.getAttributes(), text);
}

void askEverything(const HttpHeader &header)
{
    (void)header.getHost();
    (void)header.getPort();
    (void)header.getResource();
    (void)header.getFirstLine().getRequestType();
    (void)header.getFirstLine().isHttp1();
    (void)header.getFirstLine().isHttp11();
    (void)header.getFirstLine().isHttp2();
    (void)header.isKeepAlive();
    (void)header.getContentLength();
    (void)header.isUpgradeInsecureRequest();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromLatin1(fuzzkit::bytes(data + 1, size - 1));
    HttpHeader header;
    switch (data[0] % 3) {
    case 0:
        (void)header.fromString(text);
        break;
    case 1:
        (void)header.fromStringWithoutFirstLine(text);
        break;
    default:
        for (const QString &line : text.split(QLatin1Char('\n')))
            header.addKeyVal(line);
        break;
    }
    askEverything(header);
    checkWireFormReadsBack(header, text);
    return 0;
}
