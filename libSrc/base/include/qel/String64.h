#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// A text held in its base64 form (standard base64 of the UTF-8 bytes), so it
// can travel through attribute values whatever characters it holds.
class BASE_EXPORT String64
{
public:
    String64() = default;
    String64(const String64 &) = default;
    String64 &operator=(const String64 &) = default;
    virtual ~String64() = default;

    String64 &operator=(const QString &text);

    void fromString(const QString &text);
    // The stored base64 text decoded.
    QString toString() const;

    const QString &getString64() const { return m_base64; }
    // Stored as given, without validation.
    void setString64(const QString &base64) { m_base64 = base64; }

private:
    QString m_base64;
};

} // namespace qel
