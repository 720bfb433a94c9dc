#include "qel/Circle.h"

#include "qel/xformat.h"

namespace qel {

QString Circle::toString() const
{
    return xformat("vCenter:$, radius:$, capRadius:$, capHeight:$, piDiameterRatio:$", m_center, m_radius, m_capRadius,
        m_capHeight, m_piDiameterRatio);
}

} // namespace qel
