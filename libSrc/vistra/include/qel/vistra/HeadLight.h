#pragma once

// Light 0 as a head light: its colours and the calls that set it up.

#include "qel/Vector3.h"
#include "qel/vistra/VistraExport.h"

class QOpenGLFunctions_2_1;

namespace qel {

class VISTRA_EXPORT HeadLight
{
public:
    HeadLight() = default;

    // Two-sided lighting, GL_LIGHT0 and GL_LIGHTING on, light 0's colours set.
    void init(QOpenGLFunctions_2_1 *gl) const;
    // A directional light (w = 0) along the vector.
    static void drawParallel(QOpenGLFunctions_2_1 *gl, const Vector3 &direction);
    // A positional light (w = 1) at the point, seen from a local viewer.
    static void drawPerspective(QOpenGLFunctions_2_1 *gl, const Vector3 &position);

    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace qel
