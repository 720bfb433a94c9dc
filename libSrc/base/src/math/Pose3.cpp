/*
 * Formats a pose as its position and orientation through xformat.
 */
#include "qel/Pose3.h"

#include "qel/xformat.h"

namespace qel {

QString Pose3::toString() const
{
    return xformat("posMemory:$, orn:$", m_position, m_orientation);
}

} // namespace qel
