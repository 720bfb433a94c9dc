/*
 * Holds a MIME type as type and subtype strings plus parameters and a URL, and converts it to and
 * from file extensions and text. Two fixed tables drive the mapping. kByExtension is scanned for
 * the first row listing a lower-case extension, and kByType for the first row matching type and
 * subtype, whose first extension is the preferred one. fromString parses text such as
 * "text/html;charset=utf-8", and toString writes a type back in the same shape with the URL
 * appended in braces. The is… predicates compare the stored strings, most of them ignoring case.
 */
#include "qel/XMimeType.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/Tokenizer.h"

#include <QFileInfo>

#include <utility>

namespace qel {

namespace {

// One table row gives all the extensions that map to one type/subtype pair.
struct ExtensionRow
{
    const char *extensions; // blank-separated
    const char *type;
    const char *subType;
};

// Extension -> type. "mgp" (not "mpg") is what stored types and callers know.
const ExtensionRow kByExtension[] = {
    {"jpg jpeg", "image", "jpeg"},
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
    {"txt c h cpp hpp c#", "text", "plain"},
    {"rtx", "text", "richtext"},
    {"xml", "text", "xml"},
    {"sgml", "text", "x-sgml"},
};

// Type -> extensions, in the order callers take the first one from.
const ExtensionRow kByType[] = {
    {"jpg jpeg", "image", "jpeg"},
    {"gif", "image", "gif"},
    {"png", "image", "png"},
    {"svg", "image", "svg+xml"},
    {"bmp", "image", "bmp"},
    {"ico", "image", "x-icon"},
    {"mp4", "video", "mp4"},
    {"mpeg mgp mpe", "video", "mpeg"},
    {"mov qt", "video", "quicktime"},
    {"avi", "video", "x-msvideo"},
    {"mp3", "audio", "mpeg"},
    {"ogg", "audio", "ogg"},
    {"wav", "audio", "wav"},
    {"csv", "text", "comma-separated-values"},
    {"css", "text", "css"},
    {"html htm shtml", "text", "html"},
    {"js", "text", "javascript"},
    {"txt c h cpp hpp c#", "text", "plain"},
    {"rtx", "text", "richtext"},
    {"xml", "text", "xml"},
    {"jam", "text", "jam"},
    {"sgml", "text", "x-sgml"},
};

// The match is exact and case-sensitive against the blank-separated list, so callers must pass the
// extension in lower case and without a dot; "c#" matches as a whole token.
bool listed(const char *extensions, const QString &extension)
{
    const QStringList names = QString::fromLatin1(extensions).split(QLatin1Char(' '));
    return names.contains(extension);
}

bool sameIgnoringCase(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

XMimeType::XMimeType(const QString &type, const QString &subType) : m_type(type), m_subType(subType) {}

// The members start empty, so the swap in the move assignment leaves the source empty.
XMimeType::XMimeType(XMimeType &&other) noexcept
{
    *this = std::move(other);
}

XMimeType &XMimeType::operator=(XMimeType &&other) noexcept
{
    // Swapping instead of copying hands this object's old values to the source.
    std::swap(m_type, other.m_type);
    std::swap(m_subType, other.m_subType);
    std::swap(m_parameter, other.m_parameter);
    std::swap(m_url, other.m_url);
    return *this;
}

bool XMimeType::operator==(const XMimeType &other) const
{
    // Parameters and URL are ignored, and case counts, so "Image/PNG" differs from "image/png".
    return m_type == other.m_type && m_subType == other.m_subType;
}

void XMimeType::clear()
{
    // m_url is kept.
    m_type.clear();
    m_subType.clear();
    m_parameter.clear();
}

void XMimeType::setFileExtension(const QString &extension)
{
    m_parameter.setString(QStringLiteral("fileExension"), extension);
}

XMimeType XMimeType::fromFileExtension(const QString &extension)
{
    // For example, ".JPG" becomes "jpg" and matches the first row, giving image/jpeg; an unknown
    // or empty extension gives mtDefault.
    QString ext = extension.toLower();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        for (const ExtensionRow &row : kByExtension)
            if (listed(row.extensions, ext))
                return XMimeType(QLatin1String(row.type), QLatin1String(row.subType));
    return mtDefault;
}

XMimeType XMimeType::fromFile(const QString &file)
{
    if (file.isEmpty()) {
        logWarn("XMimeType::fromFile, strFile == ''");
        return mtDefault;
    }
    // Without a dot there is no extension, so the default comes back without a URL.
    if (!file.contains(QLatin1Char('.'))) {
        logDebug("XMimeType::fromFile, strFile does not contain '.'");
        return mtDefault;
    }
    XMimeType mime = fromFileExtension(qel::getFileExtension(file, true));
    mime.setURL(file);
    return mime;
}

// Only the file name is passed on, so the URL holds the name without its directory.
XMimeType XMimeType::fromFile(const QFileInfo &info) { return fromFile(info.fileName()); }

XMimeType XMimeType::fromString(const QString &text)
{
    if (text.isEmpty()) {
        logError("XMimeType::fromString, strMime.length == 0");
        return XMimeType();
    }
    // For "text/html;charset=utf-8", the first token is the type and the trimmed second is split
    // at its first ';'. That gives subtype "html", and ";charset=utf-8" goes to the parameter
    // record. Tokens after the second are ignored, and the type token is not trimmed.
    Tokenizer tokens(text, QStringLiteral("/"));
    if (tokens.size() == 0) {
        logTest("XMimeType::fromString - no token ?");
        return XMimeType();
    }
    XMimeType mime;
    mime.m_type = tokens.tokenAt(0);
    if (tokens.size() == 1)
        return mime;
    const QString second = tokens.tokenAt(1).trimmed();
    const int cut = second.indexOf(QLatin1Char(';'));
    if (cut < 0) {
        mime.m_subType = second;
    } else {
        mime.m_subType = second.left(cut);
        mime.m_parameter.fromString(second.mid(cut), true, false);
    }
    return mime;
}

std::vector<QString> XMimeType::getFileExtensions() const
{
    std::vector<QString> result;
    if (m_type.isEmpty() || m_subType.isEmpty())
        return result;
    // Matching is exact, case-sensitive and stops at the first row; image/jpeg gives {"jpg",
    // "jpeg"}. The table is separate from kByExtension, so audio/x-jam, which "jam" maps to, finds
    // no row here and gives an empty list.
    for (const ExtensionRow &row : kByType) {
        if (m_type == QLatin1String(row.type) && m_subType == QLatin1String(row.subType)) {
            for (const QString &ext : QString::fromLatin1(row.extensions).split(QLatin1Char(' ')))
                result.push_back(ext);
            break;
        }
    }
    return result;
}

QString XMimeType::getFileExtension() const
{
    const std::vector<QString> all = getFileExtensions();
    // Returns the first extension of the row, such as "html" for text/html, or an empty string
    // when no row matches.
    return all.empty() ? QString() : all.front();
}

bool XMimeType::isApplication() const { return sameIgnoringCase(m_type, "application"); }
bool XMimeType::isAudio() const { return sameIgnoringCase(m_type, "audio"); }
bool XMimeType::isImage() const { return sameIgnoringCase(m_type, "image"); }
bool XMimeType::isMultipart() const { return sameIgnoringCase(m_type, "multipart"); }
bool XMimeType::isText() const { return sameIgnoringCase(m_type, "text"); }
bool XMimeType::isVideo() const { return sameIgnoringCase(m_type, "video"); }
bool XMimeType::isAudioMP3() const { return isAudio() && sameIgnoringCase(m_subType, "mpeg"); }
bool XMimeType::isSubType_gif() const { return sameIgnoringCase(m_subType, "gif"); }
bool XMimeType::isSubType_jpeg() const { return sameIgnoringCase(m_subType, "jpeg"); }
bool XMimeType::isSubType_mp4() const { return sameIgnoringCase(m_subType, "mp4"); }
bool XMimeType::isSubType_mpeg() const { return sameIgnoringCase(m_subType, "mpeg"); }
bool XMimeType::isSubType_png() const { return sameIgnoringCase(m_subType, "png"); }
bool XMimeType::isSubType_xqel() const { return sameIgnoringCase(m_subType, "x-qel"); }
// Unlike the other subtype checks, this one is case-sensitive, so isDefault needs exactly
// "octet-stream" while "application" may be in any case.
bool XMimeType::isSubType_octet_stream() const { return m_subType == QLatin1String("octet-stream"); }
bool XMimeType::isDefault() const { return isApplication() && isSubType_octet_stream(); }

bool XMimeType::isQelMime() const
{
    // Both parts are compared with case.
    return m_type == QLatin1String("application") && m_subType == QLatin1String("x-qel");
}

bool XMimeType::isQtImage() const
{
    // Decided through the preferred extension, so image/x-icon ("ico") is not a Qt image, and a
    // type without a table row never is.
    const QString ext = getFileExtension();
    return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png") ||
           ext == QLatin1String("gif") || ext == QLatin1String("bmp");
}

// Always false, whatever is passed.
bool XMimeType::isMime(const QString &) const { return false; }

void XMimeType::setQelMime()
{
    m_type = QStringLiteral("application");
    m_subType = QStringLiteral("x-qel");
}

QString XMimeType::toString() const
{
    if (m_type.isEmpty())
        return QString();
    // For example, type text, subtype html, an attribute charset with value utf-8 and URL a.htm
    // give text/html;charset="utf-8" {a.htm}. An empty type gives an empty string even when a URL
    // is set.
    QString text = m_type + QLatin1Char('/') + m_subType;
    const XRecord::AttributeMap &attributes = m_parameter.getAttributes();
    if (!attributes.isEmpty()) {
        text += QLatin1Char(';');
        bool first = true;
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
            if (!first)
                text += QLatin1Char(';');
            first = false;
            text += it.key() + QStringLiteral("=\"") + it.value() + QLatin1Char('"');
        }
    }
    if (!m_url.isEmpty())
        text += QStringLiteral(" {") + m_url + QLatin1Char('}');
    return text;
}

void XMimeType::show(unsigned indentation) const
{
    // Parameters are logged only when both type and subtype are set, each on its own line and
    // indented four more.
    if (m_type.isEmpty()) {
        logDebugIndented(indentation, "XMimeType - empty !");
        return;
    }
    if (m_subType.isEmpty()) {
        logDebugIndented(indentation, "XMimeType, type only:  '$'", m_type);
        return;
    }
    logDebugIndented(indentation, "$/$", m_type, m_subType);
    const XRecord::AttributeMap &attributes = m_parameter.getAttributes();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        logDebugIndented(indentation + 4, "$ = '$'", it.key(), it.value());
}

} // namespace qel
