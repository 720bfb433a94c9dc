/*
 * Formats a 4D vector with three signed decimals per component, or a fixed marker when isValid
 * fails.
 */
#include "qel/Vector4.h"

#include "qel/NumberTexts.h"

namespace qel {

QString Vector4::toString() const
{
    if (!isValid())
        return QStringLiteral("Vector4-INVALID");
    return prf("[%+.3f, %+.3f, %+.3f, %+.3f]", static_cast<double>(m_v[0]), static_cast<double>(m_v[1]),
        static_cast<double>(m_v[2]), static_cast<double>(m_v[3]));
}

} // namespace qel
