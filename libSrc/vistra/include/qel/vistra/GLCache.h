#pragma once

// Remembers the material colours last sent to OpenGL per face and parameter,
// so that a colour equal to the last one sent is not sent again. Use one cache
// per context; after anything else changed the material state, setInvalid.

#include "qel/vistra/VistraExport.h"

class QOpenGLFunctions_2_1;

namespace qel {

class Material;

class VISTRA_EXPORT GLCache
{
public:
    GLCache();
    GLCache(const GLCache &) = default;
    GLCache &operator=(const GLCache &) = default;
    GLCache(GLCache &&) = default;
    GLCache &operator=(GLCache &&) = default;

    void setInvalid();
    // Faces GL_FRONT, GL_BACK, GL_FRONT_AND_BACK (independent entries);
    // parameters GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION. Anything
    // else is logged and not sent. Null params ends the process.
    void glMaterial(QOpenGLFunctions_2_1 *gl, unsigned face, unsigned pname, const float *params);
    // The four colours through the cache for GL_FRONT_AND_BACK, then the
    // shininess (sent every time: it is not cached).
    void toGL(QOpenGLFunctions_2_1 *gl, const Material &material);

private:
    // [face][parameter][component]
    float m_sent[3][4][4];
};

} // namespace qel
