/*
 * A view of part of a QString, kept as a pointer to the text plus a start and a length; nothing is
 * copied, so the QString must outlive the view.
 */
#include "qel/XStringRef.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

namespace qel {

namespace {

const QString &sharedEmptyText()
{
    static const QString empty;
    return empty;
}

} // namespace

XStringRef::XStringRef(const QString &text)
    : m_text(&text)
    , m_len(std::uint32_t(text.length()))
{
}

XStringRef::XStringRef(const QString &text, std::uint32_t pos, std::uint32_t len)
    : m_text(&text)
    , m_pos(pos)
    , m_len(len)
{
    // The sum is taken in 64 bits so pos + len cannot wrap around; a view out of range is left
    // with length 0.
    const auto textLength = std::uint64_t(text.length());
    if (textLength < std::uint64_t(pos) + len) {
        logError("XStringRef::XStringRef, ((pos + len) > s.length(), $+$ > $", pos, len, textLength);
        m_len = 0;
        return;
    }
    // len 0 means up to the end: for "hello" and pos 2 the view is "llo".
    if (len == 0)
        m_len = std::uint32_t(textLength - pos);
}

// Points at a static empty string, so the view never refers to freed text.
XStringRef XStringRef::createInvalidStringRef() { return XStringRef(sharedEmptyText(), 0, 0); }

QChar XStringRef::charAt(std::uint32_t index) const
{
    if (index >= m_len) {
        logError("XStringRef::charAt, pos+index >= size(), $+$ >= $, return QChar()", m_pos, index, m_len);
        return QChar();
    }
    // index counts from the start of the view, not from the start of the text.
    return m_text->at(int(m_pos + index));
}

QString XStringRef::toString() const
{
    if (!isValid())
        return QString();
    return m_text->mid(int(m_pos), int(m_len));
}

QString XStringRef::toStringInfo() const
{
    return xformat("pos:$, size:$, <<<$>>> original <<<$>>>, size:$", m_pos, m_len, toString(), *m_text,
        m_text->length());
}

} // namespace qel
