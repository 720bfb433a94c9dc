#pragma once

// A position with an orientation frame. Kept on purpose: the text form labels
// the position "posMemory:".

#include "qel/BaseExport.h"
#include "qel/CoordinateSystem3.h"
#include "qel/Vector3.h"

#include <QString>

namespace qel {

class BASE_EXPORT Pose3
{
public:
    Pose3() = default;
    Pose3(const Vector3 &position, const CoordinateSystem3 &orientation) : m_position(position), m_orientation(orientation)
    {
    }

    void set(const Vector3 &position, const CoordinateSystem3 &orientation)
    {
        m_position = position;
        m_orientation = orientation;
    }
    void set(const Pose3 &other) { *this = other; }

    // "posMemory:$, orn:$"
    QString toString() const;

private:
    Vector3 m_position;
    CoordinateSystem3 m_orientation;
};

} // namespace qel
