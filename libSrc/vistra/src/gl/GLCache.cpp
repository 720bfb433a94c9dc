/*
 * Remembers the last material colour sent for each face and parameter and skips glMaterialfv when
 * the same values come again. Slots are set to a sentinel at construction and by setInvalid. toGL
 * pushes a Material's four colours through the cache and always sends shininess. GL state changed
 * by other code is not seen here, so setInvalid is the only way to force a resend.
 */
#include "qel/vistra/GLCache.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/Material.h"
#include "qel/vistra/XTools.h"

#include <QOpenGLFunctions_2_1>

#include <cstring>

namespace qel {

namespace {
// No colour has this component, so a cleared entry is always sent.
constexpr float CLEARED = 100.0f;
} // namespace

GLCache::GLCache()
{
    setInvalid();
}

void GLCache::setInvalid()
{
    // The constructor calls this, so the first call for every slot misses.
    for (auto &face : m_sent)
        for (auto &entry : face)
            for (float &component : entry)
                component = CLEARED;
}

void GLCache::glMaterial(QOpenGLFunctions_2_1 *gl, unsigned face, unsigned pname, const float *params)
{
    QEL_CHECK_NULL(params);
    // Front, back and front-and-back have separate slots: sending front-and-back after the same
    // values went to front still reaches GL.
    int f = 0;
    switch (face) {
    case GL_FRONT:
        f = 0;
        break;
    case GL_BACK:
        f = 1;
        break;
    case GL_FRONT_AND_BACK:
        f = 2;
        break;
    default:
        logError("GLCache::glMaterial, face '$' not valid", face);
        return;
    }
    int p = 0;
    switch (pname) {
    case GL_AMBIENT:
        p = 0;
        break;
    case GL_DIFFUSE:
        p = 1;
        break;
    case GL_SPECULAR:
        p = 2;
        break;
    case GL_EMISSION:
        p = 3;
        break;
    default:
        logError("GLCache::glMaterial, pname '$' not valid", pname);
        return;
    }
    float *entry = m_sent[f][p];
    // Byte comparison of the whole slot, so params must point at that many floats; -0.0 and 0.0
    // differ and cause a resend.
    if (std::memcmp(entry, params, sizeof(m_sent[f][p])) == 0) {
        // Per vertex group on a hot path: formatting the line for every hit
        // cost more than the calls the cache saves, so only while debugging.
        if (XTools::isDebug())
            logDebug("GLCache::glMaterial - hits");
        return;
    }
    // gl is checked only on a miss; a hit returns before gl is touched.
    QEL_CHECK_NULL(gl);
    std::memcpy(entry, params, sizeof(m_sent[f][p]));
    // The slot is updated before sending, so a failed GL call is not retried with the same values.
    gl->glMaterialfv(face, pname, params);
}

void GLCache::toGL(QOpenGLFunctions_2_1 *gl, const Material &material)
{
    glMaterial(gl, GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient.getAsArray());
    glMaterial(gl, GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse.getAsArray());
    glMaterial(gl, GL_FRONT_AND_BACK, GL_SPECULAR, material.specular.getAsArray());
    glMaterial(gl, GL_FRONT_AND_BACK, GL_EMISSION, material.emission.getAsArray());
    // Shininess is not cached and is sent on every call.
    QEL_CHECK_NULL(gl);
    gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
}

} // namespace qel
