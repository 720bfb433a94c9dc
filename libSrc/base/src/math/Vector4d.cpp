/*
 * Same text form as Vector4, but the double components go to prf without widening.
 */
#include "qel/Vector4d.h"

#include "qel/NumberTexts.h"

namespace qel {

QString Vector4d::toString() const
{
    if (!isValid())
        return QStringLiteral("Vector4d-INVALID");
    return prf("[%+.3f, %+.3f, %+.3f, %+.3f]", m_v[0], m_v[1], m_v[2], m_v[3]);
}

} // namespace qel
