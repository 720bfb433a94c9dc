/*
 * Provides fixed-function OpenGL helpers: clear colour, normals and vertices from qel or Qt
 * vectors, a frustum-based perspective, a look-at camera, and matrix loads into the model-view,
 * projection or texture stack. Neither of the two toGL_Matrix overloads checks for a current
 * context, unlike GLTools. Errors are drained from glGetError and logged by name.
 */
#include "qel/vistra/ExtendedGL.h"

#include "GLCamera_p.h"
#include "qel/GMath.h"
#include "qel/Logger.h"
#include "qel/vistra/GLTools.h"

namespace qel {

void ExtendedGL::clearColor(const QColor &c)
{
    glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

void ExtendedGL::glNormal3(const Vector3 &v)
{
    glNormal3f(v.getX(), v.getY(), v.getZ());
}
void ExtendedGL::glNormal3(const QVector3D &v)
{
    glNormal3f(v.x(), v.y(), v.z());
}
void ExtendedGL::glVertex3(const Vector3 &v)
{
    glVertex3f(v.getX(), v.getY(), v.getZ());
}
void ExtendedGL::glVertex3(const QVector3D &v)
{
    glVertex3f(v.x(), v.y(), v.z());
}

void ExtendedGL::gluPerspectiveReplacement(float fovy, float aspect, float zNear, float zFar)
{
    // fH is half the near-plane height, tan(fovy/2 in radians)·zNear, since fovy/360·PI equals
    // (fovy/2)·(PI/180). For example fovy 90 and zNear 1 give fH 1, and aspect 1.5 gives fW 1.5.
    const float fH = GMath::tan(fovy / 360.0f * GMath::PI) * zNear;
    const float fW = fH * aspect;
    glFrustum(double(-fW), double(fW), double(-fH), double(fH), double(zNear), double(zFar));
}

void ExtendedGL::setPerspective(float fovy, float aspect, float zNear, float zFar)
{
    // Loading the identity first makes the frustum replace the projection instead of multiplying
    // onto it; the matrix mode is left at GL_PROJECTION.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspectiveReplacement(fovy, aspect, zNear, zFar);
}

void ExtendedGL::lookAt(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz)
{
    lookAt(Vector3(ex, ey, ez), Vector3(cx, cy, cz), Vector3(ux, uy, uz));
}

void ExtendedGL::lookAt(const Vector3 &eye, const Vector3 &centre, const Vector3 &up)
{
    // Loads the look-at matrix, replacing the model-view matrix instead of multiplying onto it,
    // and leaves the mode at GL_MODELVIEW.
    toGL_Matrix(glprivate::lookAtMatrix(eye, centre, up), GL_MODELVIEW);
}

void ExtendedGL::lookAt(const QVector3D &eye, const QVector3D &centre, const QVector3D &up)
{
    lookAt(eye.x(), eye.y(), eye.z(), centre.x(), centre.y(), centre.z(), up.x(), up.y(), up.z());
}

void ExtendedGL::setMatrix_ModelView(const Matrix4 &m)
{
    toGL_Matrix(m, GL_MODELVIEW);
}
void ExtendedGL::setMatrix_ModelView(const QMatrix4x4 &m)
{
    toGL_Matrix(m, GL_MODELVIEW);
}
void ExtendedGL::setMatrix_Projection(const Matrix4 &m)
{
    toGL_Matrix(m, GL_PROJECTION);
}
void ExtendedGL::setMatrix_Projection(const QMatrix4x4 &m)
{
    toGL_Matrix(m, GL_PROJECTION);
}
void ExtendedGL::setMatrix_Texture(const Matrix4 &m)
{
    toGL_Matrix(m, GL_TEXTURE);
}
void ExtendedGL::setMatrix_Texture(const QMatrix4x4 &m)
{
    toGL_Matrix(m, GL_TEXTURE);
}

void ExtendedGL::toGL_Matrix(const Matrix4 &m, unsigned mode)
{
    float columns[16];
    // Matrix4 is row-major and GL reads column order, hence the transpose.
    m.getTransposed(columns);
    glMatrixMode(mode);
    glLoadMatrixf(columns);
}

void ExtendedGL::toGL_Matrix(const QMatrix4x4 &m, unsigned mode)
{
    glMatrixMode(mode);
    // QMatrix4x4 data is already in GL's column order, so it is passed straight through.
    glLoadMatrixf(m.constData());
}

QString ExtendedGL::glErrorToString(unsigned error)
{
    // Handled here because GLTools::glErrorToString has no case for this code and would report it
    // as unknown.
    if (error == 1286)
        return QStringLiteral("GL_INVALID_FRAMEBUFFER_OPERATION");
    return GLTools::glErrorToString(error);
}

void ExtendedGL::show_GL_Error()
{
    // glGetError returns one flag per call, so the loop runs until GL_NO_ERROR, logging each
    // pending error once.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        logError("openGL Error:$", glErrorToString(e));
}

void ExtendedGL::show_GL_Error(const QString &context)
{
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        logError("openGL Error:$, context:$", glErrorToString(e), context);
}

} // namespace qel
