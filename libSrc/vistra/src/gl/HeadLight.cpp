/*
 * Sets up GL light 0 as a two-sided head light from the object's ambient, diffuse and specular
 * arrays in init. It then places the light either as a direction (w 0, infinite viewer) or as a
 * point (w 1, local viewer). Positions are transformed by whatever model-view matrix is current at
 * the call.
 */
#include "qel/vistra/HeadLight.h"

#include "qel/XError.h"

#include <QOpenGLFunctions_2_1>

namespace qel {

void HeadLight::init(QOpenGLFunctions_2_1 *gl) const
{
    QEL_CHECK_NULL(gl);
    // Lights back faces as well as front faces.
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    gl->glEnable(GL_LIGHT0);
    gl->glEnable(GL_LIGHTING);
    gl->glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    gl->glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

void HeadLight::drawParallel(QOpenGLFunctions_2_1 *gl, const Vector3 &direction)
{
    QEL_CHECK_NULL(gl);
    // w = 0 makes the light directional, so only the direction counts.
    const float position[4] = {direction.getX(), direction.getY(), direction.getZ(), 0.0f};
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    gl->glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void HeadLight::drawPerspective(QOpenGLFunctions_2_1 *gl, const Vector3 &position)
{
    QEL_CHECK_NULL(gl);
    // w = 1 makes the light positional at this point.
    const float point[4] = {position.getX(), position.getY(), position.getZ(), 1.0f};
    gl->glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    gl->glLightfv(GL_LIGHT0, GL_POSITION, point);
}

} // namespace qel
