#pragma once

#include "qel/BaseExport.h"
#include "qel/XMem.h"
#include "qel/XMimeType.h"

#include <QString>

class QFileInfo;

namespace qel {

// An owned block that holds a file's content, such as a log message's
// attachment, and knows its MIME type: loading a whole file takes the type
// from the file's extension; new content (setString, set_raw_data, clear)
// empties the type and keeps its url. Copies carry the source's block number.
class BASE_EXPORT XMemFile : public XMem
{
public:
    XMemFile(std::uint64_t size = 0, int fill = -1);
    explicit XMemFile(const char *pStr);
    explicit XMemFile(const QString &text);
    explicit XMemFile(const std::string &text);
    explicit XMemFile(const QByteArray &bytes);
    XMemFile(const XMemFile &other);
    XMemFile(XMemFile &&other) noexcept;
    ~XMemFile() override;

    XMemFile &operator=(const XMemFile &other);
    XMemFile &operator=(XMemFile &&other) noexcept;

    bool setString(const char *pString) override;
    void set_raw_data(const void *pMem, std::uint64_t sz) override;
    using XMem::set_raw_data;
    using XMem::setString;
    bool loadFromFile(const QString &name, std::uint64_t partSize) override;
    void clear() override;

    // The bytes decoded as UTF-8; empty (and logged) for 2 GiB or more,
    // which a QString cannot take.
    QString asString() const;

    XMimeType getMimeType() { return m_mimeType; }
    const XMimeType &getMimeType() const { return m_mimeType; }
    bool hasMimeType() const { return m_mimeType.hasType(); }
    void setMimeType(const XMimeType &mimeType) { m_mimeType = mimeType; }

    // The whole file decoded as UTF-8; empty (and logged) when it cannot be
    // loaded or is empty.
    static QString fromFile(const QString &name);
    static QString fromFile(const QFileInfo &info);

private:
    XMimeType m_mimeType;
};

} // namespace qel
