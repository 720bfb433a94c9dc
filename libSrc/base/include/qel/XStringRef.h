#pragma once

#include "qel/BaseExport.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace qel {

// A range of a QString owned by somebody else, which keeps the text alive and
// its length unchanged while the view is used. A length of 0 marks an invalid
// view. Bad ranges and indices are logged and give an invalid view or U+0000.
class BASE_EXPORT XStringRef
{
public:
    explicit XStringRef(const QString &text);
    // A length of 0 means up to the end of the text.
    XStringRef(const QString &text, std::uint32_t pos, std::uint32_t len);

    static XStringRef createInvalidStringRef();

    QChar charAt(std::uint32_t index) const;
    QChar operator[](std::uint32_t index) const { return charAt(index); }
    std::uint32_t posBegin() const { return m_pos; }
    // posBegin() + size() - 1 in unsigned 32-bit arithmetic.
    std::uint32_t posEnd() const { return m_pos + m_len - 1; }
    std::uint32_t size() const { return m_len; }
    bool isValid() const { return m_len != 0; }
    explicit operator bool() const { return isValid(); }
    void setInvalid() { m_len = 0; }

    QString toString() const;
    QString toStringInfo() const;

private:
    const QString *m_text;
    std::uint32_t m_pos = 0;
    std::uint32_t m_len = 0;
};

} // namespace qel
