#pragma once

#include "qel/BaseExport.h"
#include "qel/XRecord.h"

#include <QString>

#include <vector>

class QFileInfo;

namespace qel {

// A MIME type: main type, subtype, parameters and the file name or URL it was
// taken from. Derived from file extensions through a fixed table (no MIME
// database), mapped back to extensions, parsed and printed. The first
// extension of each image type is a format name Qt's image reader knows.
class BASE_EXPORT XMimeType
{
public:
    XMimeType() = default;
    XMimeType(const QString &type, const QString &subType);
    XMimeType(const XMimeType &other) = default;
    XMimeType(XMimeType &&other) noexcept;
    XMimeType &operator=(const XMimeType &other) = default;
    XMimeType &operator=(XMimeType &&other) noexcept;

    // Type and subtype, exact; parameters and url are not compared.
    bool operator==(const XMimeType &other) const;
    bool operator!=(const XMimeType &other) const { return !(*this == other); }
    // Empties type, subtype and parameters; the url stays.
    void clear();

    QString type() const { return m_type; }
    QString subType() const { return m_subType; }
    QString url() const { return m_url; }
    XRecord &parameter() { return m_parameter; }
    XRecord parameter() const { return m_parameter; }
    void setURL(const QString &url) { m_url = url; }
    bool hasType() const { return !m_type.isEmpty(); }
    bool hasSubType() const { return !m_subType.isEmpty(); }
    bool hasURL() const { return !m_url.isEmpty(); }
    bool hasParameter() const { return m_parameter.countAttributes() > 0; }
    void setFileExtension(const QString &extension);

    static XMimeType fromFileExtension(const QString &extension);
    // By the text after the last '.', with the name as url.
    static XMimeType fromFile(const QString &file);
    static XMimeType fromFile(const QFileInfo &info);
    // "type/subtype;key=value;..."; the url is not read back.
    static XMimeType fromString(const QString &text);

    std::vector<QString> getFileExtensions() const;
    QString getFileExtension() const;

    bool isApplication() const;
    bool isAudio() const;
    bool isImage() const;
    bool isMultipart() const;
    bool isText() const;
    bool isVideo() const;
    bool isAudioMP3() const;
    bool isSubType_gif() const;
    bool isSubType_jpeg() const;
    bool isSubType_mp4() const;
    bool isSubType_mpeg() const;
    bool isSubType_png() const;
    bool isSubType_xqel() const;
    bool isSubType_octet_stream() const;
    bool isDefault() const;
    bool isQelMime() const;
    bool isType(const QString &type) const { return m_type == type; }
    bool isSubType(const QString &subType) const { return m_subType == subType; }
    // Image types Qt reads: jpeg, png, gif, bmp.
    bool isQtImage() const;
    // Not answered by this class: always false.
    bool isMime(const QString &text) const;

    void setQelMime();

    // "type/subtype;key=\"value\";... {url}"; empty without a type.
    QString toString() const;
    void show(unsigned indentation) const;

    // application/octet-stream: what an unknown content is.
    static const XMimeType mtDefault;

private:
    QString m_type;
    QString m_subType;
    XRecord m_parameter;
    QString m_url;
};

} // namespace qel
