#pragma once

// The camera matrix shared by the OpenGL helpers (row-major, as Matrix4 stores it).

#include "qel/Matrix4.h"
#include "qel/Vector3.h"

namespace qel {
namespace glprivate {

inline Vector3 normalised(const Vector3 &v)
{
    const float length = v.getLength();
    return length == 0.0f ? v : Vector3(v.getX() / length, v.getY() / length, v.getZ() / length);
}

// The same matrix as the classic gluLookAt.
inline Matrix4 lookAtMatrix(const Vector3 &eye, const Vector3 &centre, const Vector3 &up)
{
    const Vector3 f = normalised(eye.getDifference(centre));
    const Vector3 s = normalised(up.getCrossProduct(f));
    const Vector3 u = normalised(f.getCrossProduct(s));
    Matrix4 m(
        s.getX(), s.getY(), s.getZ(), 0, u.getX(), u.getY(), u.getZ(), 0, f.getX(), f.getY(), f.getZ(), 0, 0, 0, 0, 1);
    m.translate(eye.getAdditiveInverse());
    return m;
}

} // namespace glprivate
} // namespace qel
