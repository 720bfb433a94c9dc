/*
 * Checks XMimeType's mapping between file extensions and type/subtype pairs in both directions,
 * its predicates, construction from file paths, parsing and printing of type strings with
 * parameters, and copy, move and clear behaviour. Tables drive each direction row by row, and
 * SCOPED_TRACE names the extension or type that failed. Cases that log are checked through
 * kit::LogCapture against the exact message texts the class emits. The last test also touches
 * XMimeTypeMap's shared instance and a local copy of a map.
 */
#include "qel/XMimeType.h"
#include "qel/XMimeTypeMap.h"

#include "kit/LogCapture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using qel::XMimeType;

// Each row lists space-separated extensions that must all map to one type and subtype. Lookup
// ignores case ("JPG", "CPP") and a single leading dot (".jpg"). "..jpg", "jpg." and a multi-dot
// name like "tar.gz" fall through to application/octet-stream, and so do unlisted ones like "mpg"
// and "pdf".
TEST(XMimeType, ExtensionTable)
{
    struct Row
    {
        const char *extensions;
        const char *type;
        const char *subType;
    };
    const Row rows[] = {
        {"jpg jpeg JPG .jpg", "image", "jpeg"},
        {"png", "image", "png"},
        {"gif", "image", "gif"},
        {"ico", "image", "x-icon"},
        {"svg", "image", "svg+xml"},
        {"bmp", "image", "bmp"},
        {"mp4", "video", "mp4"},
        {"mpeg mgp mpe", "video", "mpeg"},
        {"mov qt", "video", "quicktime"},
        {"avi", "video", "x-msvideo"},
        {"mp3", "audio", "mpeg"},
        {"ogg", "audio", "ogg"},
        {"wav", "audio", "wav"},
        {"jam", "audio", "x-jam"},
        {"csv", "text", "comma-separated-values"},
        {"css", "text", "css"},
        {"htm html shtml", "text", "html"},
        {"js", "text", "javascript"},
        {"txt c h cpp hpp c# CPP", "text", "plain"},
        {"rtx", "text", "richtext"},
        {"xml", "text", "xml"},
        {"sgml", "text", "x-sgml"},
        {"mpg tar.gz pdf ..jpg jpg. xyz", "application", "octet-stream"},
    };
    for (const Row &row : rows) {
        // Splitting on single spaces means a row must not hold a double space, or an empty
        // extension would be checked against that row's type and fail.
        for (const QString &ext : QString::fromUtf8(row.extensions).split(QLatin1Char(' '))) {
            SCOPED_TRACE(ext.toStdString());
            const XMimeType mime = XMimeType::fromFileExtension(ext);
            EXPECT_EQ(mime.type(), QLatin1String(row.type));
            EXPECT_EQ(mime.subType(), QLatin1String(row.subType));
            // Extension lookup yields a bare type, with no parameters and no URL attached.
            EXPECT_FALSE(mime.hasParameter());
            EXPECT_FALSE(mime.hasURL());
        }
    }
    // An empty extension gives the default type rather than failing.
    EXPECT_TRUE(XMimeType::fromFileExtension(QString()).isDefault());
}

// The expected strings list extensions in the order the class returns them, so text/html gives
// "html htm shtml" although the forward table lists "htm" first. The reverse direction is not the
// inverse of the forward one: text/jam yields "jam" while "jam" maps forward to audio/x-jam, and
// audio/x-jam yields nothing. Matching is exact, so "Image"/"jpeg" finds nothing, and neither does
// a pair with an empty type or subtype.
TEST(XMimeType, ReverseTable)
{
    struct Row
    {
        const char *type;
        const char *subType;
        const char *extensions;
    };
    const Row rows[] = {
        {"image", "jpeg", "jpg jpeg"},
        {"image", "gif", "gif"},
        {"image", "png", "png"},
        {"image", "svg+xml", "svg"},
        {"image", "bmp", "bmp"},
        {"image", "x-icon", "ico"},
        {"video", "mp4", "mp4"},
        {"video", "mpeg", "mpeg mgp mpe"},
        {"video", "quicktime", "mov qt"},
        {"video", "x-msvideo", "avi"},
        {"audio", "mpeg", "mp3"},
        {"audio", "ogg", "ogg"},
        {"audio", "wav", "wav"},
        {"text", "comma-separated-values", "csv"},
        {"text", "css", "css"},
        {"text", "html", "html htm shtml"},
        {"text", "javascript", "js"},
        {"text", "plain", "txt c h cpp hpp c#"},
        {"text", "richtext", "rtx"},
        {"text", "xml", "xml"},
        {"text", "jam", "jam"},
        {"text", "x-sgml", "sgml"},
        {"audio", "x-jam", ""},
        {"application", "octet-stream", ""},
        {"Image", "jpeg", ""},
        {"image", "", ""},
        {"", "jpeg", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.type) + "/" + row.subType);
        const XMimeType mime(QLatin1String(row.type), QLatin1String(row.subType));
        QStringList got;
        for (const QString &ext : mime.getFileExtensions())
            got << ext;
        // Joining with a space lets an empty result compare equal to the empty string of rows
        // without extensions.
        EXPECT_EQ(got.join(QLatin1Char(' ')), QLatin1String(row.extensions));
        // getFileExtension must agree with the first entry of the list, and give an empty string
        // when the list is empty.
        EXPECT_EQ(mime.getFileExtension(), got.isEmpty() ? QString() : got.first());
    }
}

// The named predicates such as isImage and isSubType_jpeg ignore case, while isQtImage, isType and
// isMime compare exactly; the capitalised pair shows both sides.
TEST(XMimeType, Predicates)
{
    const XMimeType capital(QStringLiteral("Image"), QStringLiteral("JPEG"));
    EXPECT_TRUE(capital.isImage());
    EXPECT_TRUE(capital.isSubType_jpeg());
    EXPECT_FALSE(capital.isQtImage()) << "the reverse table compares exactly";
    EXPECT_FALSE(capital.isType(QStringLiteral("image")));

    // Only these four raster subtypes count as Qt images; svg+xml and x-icon do not.
    for (const char *sub : {"jpeg", "png", "gif", "bmp"})
        EXPECT_TRUE(XMimeType(QStringLiteral("image"), QLatin1String(sub)).isQtImage()) << sub;
    for (const char *sub : {"svg+xml", "x-icon"})
        EXPECT_FALSE(XMimeType(QStringLiteral("image"), QLatin1String(sub)).isQtImage()) << sub;

    EXPECT_TRUE(XMimeType(QStringLiteral("AUDIO"), QStringLiteral("Mpeg")).isAudioMP3());
    EXPECT_TRUE(XMimeType::mtDefault.isDefault());
    // A capitalised "Octet-Stream" subtype is not taken as the default.
    EXPECT_FALSE(XMimeType(QStringLiteral("application"), QStringLiteral("Octet-Stream")).isDefault());
    // A default-constructed object is not the qel type until setQelMime sets it. Afterwards it
    // reports the xqel subtype and the application type, yet isMime does not match the string
    // "application/x-qel".
    XMimeType qel;
    EXPECT_FALSE(qel.isQelMime());
    qel.setQelMime();
    EXPECT_TRUE(qel.isQelMime());
    EXPECT_TRUE(qel.isSubType_xqel());
    EXPECT_TRUE(qel.isApplication());
    EXPECT_FALSE(qel.isMime(QStringLiteral("application/x-qel")));
    EXPECT_TRUE(XMimeType(QStringLiteral("Text"), QStringLiteral("x")).isText());
    EXPECT_TRUE(XMimeType(QStringLiteral("multipart"), QStringLiteral("x")).isMultipart());
    EXPECT_TRUE(XMimeType(QStringLiteral("video"), QStringLiteral("MP4")).isSubType_mp4());
}

// A name with an extension that does not map still gets the default type and keeps the whole path
// as its URL. A name without any dot gets the default with no URL, and a DEBUG line.
TEST(XMimeType, FromFile)
{
    kit::LogCapture log;
    const XMimeType tar = XMimeType::fromFile(QStringLiteral("backup.tar.gz"));
    EXPECT_TRUE(tar.isDefault());
    EXPECT_EQ(tar.url(), QStringLiteral("backup.tar.gz"));

    // An upper-case extension and a non-Latin folder both survive; toString prints type/subtype
    // followed by the URL in braces.
    const XMimeType picture = XMimeType::fromFile(QStringLiteral("/tmp/Фото/Picture.PNG"));
    EXPECT_EQ(picture.toString(), QStringLiteral("image/png {/tmp/Фото/Picture.PNG}"));

    const XMimeType bare = XMimeType::fromFile(QStringLiteral("Makefile"));
    EXPECT_TRUE(bare.isDefault());
    EXPECT_FALSE(bare.hasURL());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XMimeType::fromFile, strFile does not contain '.'")));

    // An empty path gives the default type and is reported at WARNING level.
    EXPECT_TRUE(XMimeType::fromFile(QString()).isDefault());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XMimeType::fromFile, strFile == ''")));

    // The QFileInfo overload stores only the file name as the URL, not the folder.
    const XMimeType info = XMimeType::fromFile(QFileInfo(QStringLiteral("/some/folder/报告.html")));
    EXPECT_EQ(info.url(), QStringLiteral("报告.html"));
    EXPECT_EQ(info.subType(), QStringLiteral("html"));
}

// Each row gives the text fromString receives, the type and subtype it must yield, and the
// parameters as toString prints them back. A space after the slash is dropped, but a space before
// the semicolon stays in the subtype. Values come back quoted and printed a before b. A third path
// segment is dropped, and empty segments between slashes are skipped, so "//a/" gives type a. Text
// without a slash, or with only semicolons, becomes the type.
TEST(XMimeType, ParseAndPrint)
{
    struct Row
    {
        const char *text;
        const char *type;
        const char *subType;
        const char *parameters; // as printed back
    };
    const Row rows[] = {
        {"text/plain", "text", "plain", ""},
        {"text/ plain;charset=utf-8", "text", "plain", "charset=\"utf-8\""},
        {"text/plain ;charset=utf-8", "text", "plain ", "charset=\"utf-8\""},
        {"text/html;b=2;a=\"1\"", "text", "html", "a=\"1\";b=\"2\""},
        {"text", "text", "", ""},
        {"image/png/extra", "image", "png", ""},
        {"a//b", "a", "b", ""},
        {"//a/", "a", "", ""},
        {";;", ";;", "", ""},
        {"x/;", "x", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const XMimeType mime = XMimeType::fromString(QString::fromUtf8(row.text));
        EXPECT_EQ(mime.type(), QString::fromUtf8(row.type));
        EXPECT_EQ(mime.subType(), QString::fromUtf8(row.subType));
        QString want = QString::fromUtf8(row.type) + "/" + QString::fromUtf8(row.subType);
        // The expected print is type/subtype, with ';' and the parameters added only when the row
        // has any.
        if (*row.parameters)
            want += ";" + QString::fromUtf8(row.parameters);
        EXPECT_EQ(mime.toString(), want);
        EXPECT_FALSE(mime.hasURL());
    }

    kit::LogCapture log;
    // Empty input, a lone slash and only slashes all give no type. The empty case logs an ERROR,
    // and the slash-only ones a TEST-level message.
    EXPECT_FALSE(XMimeType::fromString(QString()).hasType());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XMimeType::fromString, strMime.length == 0")));
    EXPECT_FALSE(XMimeType::fromString(QStringLiteral("/")).hasType());
    EXPECT_FALSE(XMimeType::fromString(QStringLiteral("///")).hasType());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XMimeType::fromString - no token ?")));

    // All ten thousand parameters must be kept when parsing a long input.
    QString many = QStringLiteral("text/plain");
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral(";k%1=v").arg(i);
    const XMimeType big = XMimeType::fromString(many);
    EXPECT_EQ(big.subType(), QStringLiteral("plain"));
    EXPECT_EQ(big.parameter().countAttributes(), 10000u);

    // A file extension set on the type prints as a parameter named fileExension, with the URL in
    // braces after it. Parsing that string back gives an equal object but drops the URL; equality
    // ignores parameters and URL anyway.
    XMimeType withUrl = XMimeType::fromFileExtension(QStringLiteral("png"));
    withUrl.setURL(QStringLiteral("a.png"));
    withUrl.setFileExtension(QStringLiteral("png"));
    EXPECT_EQ(withUrl.toString(), QStringLiteral("image/png;fileExension=\"png\" {a.png}"));
    const XMimeType back = XMimeType::fromString(withUrl.toString());
    EXPECT_EQ(back, withUrl);
    EXPECT_FALSE(back.hasURL()) << "the url does not read back";
    // A type with an empty subtype still prints its slash, while an empty object prints nothing.
    EXPECT_EQ(XMimeType(QStringLiteral("text"), QString()).toString(), QStringLiteral("text/"));
    EXPECT_EQ(XMimeType().toString(), QString());
}

// Equality compares only type and subtype, and compares them exactly: parameters and URL do not
// matter, but "Plain" differs from "plain".
TEST(XMimeType, ValueSemantics)
{
    XMimeType a = XMimeType::fromString(QStringLiteral("text/plain;charset=utf-8"));
    a.setURL(QStringLiteral("u"));
    XMimeType b(QStringLiteral("text"), QStringLiteral("plain"));
    EXPECT_EQ(a, b) << "parameters and url are not compared";
    EXPECT_NE(a, XMimeType(QStringLiteral("text"), QStringLiteral("Plain")));

    XMimeType copy = a;
    EXPECT_EQ(copy.toString(), a.toString());
    // Move construction empties the source. Move assignment swaps, so the source then holds the
    // former target's image type.
    XMimeType moved(std::move(copy));
    EXPECT_EQ(moved.toString(), a.toString());
    EXPECT_FALSE(copy.hasType());
    XMimeType target(QStringLiteral("image"), QStringLiteral("png"));
    target = std::move(moved);
    EXPECT_EQ(target.toString(), a.toString());
    EXPECT_EQ(moved.type(), QStringLiteral("image")) << "move assignment exchanges";

    // clear drops type, subtype and parameters but keeps the URL.
    a.clear();
    EXPECT_FALSE(a.hasType());
    EXPECT_FALSE(a.hasSubType());
    EXPECT_FALSE(a.hasParameter());
    EXPECT_EQ(a.url(), QStringLiteral("u"));

    kit::LogCapture log;
    XMimeType shown = XMimeType::fromString(QStringLiteral("text/plain;charset=utf-8"));
    // show writes distinct log texts for a type with parameters, a type without a subtype, and an
    // empty object.
    shown.show(2);
    XMimeType(QStringLiteral("text"), QString()).show(0);
    XMimeType().show(0);
    EXPECT_TRUE(log.hasText(QStringLiteral("text/plain")));
    EXPECT_TRUE(log.hasText(QStringLiteral("charset = 'utf-8'")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XMimeType, type only:  'text'")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XMimeType - empty !")));

    // XMimeTypeMap::get returns the same shared instance on every call, and that instance starts
    // without a type; a local map's copy carries its entries.
    EXPECT_EQ(&qel::XMimeTypeMap::get(), &qel::XMimeTypeMap::get());
    EXPECT_FALSE(qel::XMimeTypeMap::get().hasType());
    qel::XMimeTypeMap map;
    map.insert(QStringLiteral("png"), XMimeType::fromFileExtension(QStringLiteral("png")));
    qel::XMimeTypeMap copied(map);
    EXPECT_EQ(copied.value(QStringLiteral("png")).subType(), QStringLiteral("png"));
}

} // namespace
