/*
 * Keeps text only in its base64 encoding: assignment and fromString encode it, and toString
 * decodes it again.
 */
#include "qel/String64.h"

#include "qel/StringTools.h"

namespace qel {

String64 &String64::operator=(const QString &text)
{
    fromString(text);
    return *this;
}

void String64::fromString(const QString &text)
{
    m_base64 = base64_encode(text);
}

QString String64::toString() const
{
    return base64_decode(m_base64);
}

} // namespace qel
