/*
 * Formats a 2x2 matrix row by row, each element through formatFloat.
 */
#include "qel/Matrix2.h"

#include "qel/NumberTexts.h"
#include "qel/xformat.h"

namespace qel {

QString Matrix2::toString() const
{
    return xformat("[$ $] [$ $]", formatFloat(m_e[0]), formatFloat(m_e[1]), formatFloat(m_e[2]), formatFloat(m_e[3]));
}

} // namespace qel
