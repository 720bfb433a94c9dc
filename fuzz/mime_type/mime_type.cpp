// MIME texts on outside input: XMimeType::fromString, and the extension and
// file-name forms on the same text.
// Checked besides "no fault": a parsed type prints a text that parses back to
// the same type and subtype (up to trailing blanks); no more parameters than
// the text has separators.

#include "kit/FuzzKit.h"

#include "qel/XMimeType.h"

using namespace qel;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = fuzzkit::bytes(data, size);
    const QString text = QString::fromUtf8(input.constData(), input.size());
    const QString detail = QString::fromLatin1(input.toHex());

    const XMimeType mime = XMimeType::fromString(text);
    FUZZ_CHECK(mime == mime, detail);
    FUZZ_CHECK(mime.parameter().countAttributes() <= std::uint64_t(text.count(QLatin1Char(';'))), detail);
    const QString printed = mime.toString();
    FUZZ_CHECK(mime.hasType() == !printed.isEmpty(), detail);
    if (mime.hasType()) {
        const XMimeType back = XMimeType::fromString(printed);
        const QString both = detail + QStringLiteral("\nprinted: ") + printed + QStringLiteral("\nsubtype: '")
                             + mime.subType() + QStringLiteral("' then '") + back.subType() + QLatin1Char('\'');
        FUZZ_CHECK(back.type() == mime.type(), both);
        // Blanks that ended the subtype are dropped when no parameter follows
        // ("a/b ;k=v" keeps "b ", "a/b " gives "b"): compare without them.
        FUZZ_CHECK(back.subType().trimmed() == mime.subType().trimmed(), both);
    }
    mime.getFileExtensions();
    mime.isQtImage();

    // Not every type found for an extension lists extensions back ("jam").
    XMimeType::fromFileExtension(text).getFileExtensions();
    XMimeType::fromFile(text).toString();
    return 0;
}
