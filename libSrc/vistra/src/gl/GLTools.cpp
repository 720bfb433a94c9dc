/*
 * Static OpenGL helpers, each gated by hasContext, which logs the caller's name and returns a
 * neutral value when no context is current. Matrices are read from and written to the GL stacks
 * with a transpose on the way in, so Matrix4 stays row-major. The raster helpers can place the
 * raster position at any window coordinate. The remaining helpers name error codes, report depth
 * bits, set default multisampling and choose a primitive for a polygon size.
 */
#include "qel/vistra/GLTools.h"

#include "GLCamera_p.h"

#include "qel/GMath.h"
#include "qel/Logger.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <GL/gl.h>

namespace qel {

bool GLTools::hasContext(const char *caller)
{
    // Tests only that some context is current, not which one.
    if (QOpenGLContext::currentContext())
        return true;
    logError("$, no current OpenGL context", caller);
    return false;
}

QString GLTools::glErrorToString(unsigned error)
{
    switch (error) {
    case GL_NO_ERROR:
        return QStringLiteral("GL_NO_ERROR");
    case GL_INVALID_ENUM:
        return QStringLiteral("GL_INVALID_ENUM");
    case GL_INVALID_VALUE:
        return QStringLiteral("GL_INVALID_VALUE");
    case GL_INVALID_OPERATION:
        return QStringLiteral("GL_INVALID_OPERATION");
    case GL_STACK_OVERFLOW:
        return QStringLiteral("GL_STACK_OVERFLOW");
    case GL_STACK_UNDERFLOW:
        return QStringLiteral("GL_STACK_UNDERFLOW");
    case GL_OUT_OF_MEMORY:
        return QStringLiteral("GL_OUT_OF_MEMORY");
    default:
        // Unknown codes are reported as "GL-ERR:<n> unknown".
        return QStringLiteral("GL-ERR:%1 unknown").arg(error);
    }
}

void GLTools::show_GL_Error()
{
    if (!hasContext("GLTools::show_GL_Error"))
        return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        logError("openGL Error:$", glErrorToString(e));
}

void GLTools::show_GL_Error(const QString &context)
{
    if (!hasContext("GLTools::show_GL_Error"))
        return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        logError("openGL Error:$, context:$", glErrorToString(e), context);
}

void GLTools::lookAt(const Vector3 &eye, const Vector3 &centre, const Vector3 &up)
{
    // Goes through toGL_ModelView, so the model-view matrix is replaced, not multiplied.
    const Matrix4 m = glprivate::lookAtMatrix(eye, centre, up);
    toGL_ModelView(m);
}

void GLTools::lookAt(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz)
{
    lookAt(Vector3(ex, ey, ez), Vector3(cx, cy, cz), Vector3(ux, uy, uz));
}

Matrix4 GLTools::fromGL_ModelView()
{
    return fromGL_Matrix(GL_MODELVIEW_MATRIX);
}
Matrix4 GLTools::fromGL_Projection()
{
    return fromGL_Matrix(GL_PROJECTION_MATRIX);
}
Matrix4 GLTools::fromGL_Texture()
{
    return fromGL_Matrix(GL_TEXTURE_MATRIX);
}

Matrix4 GLTools::fromGL_Matrix(unsigned query)
{
    if (!hasContext("GLTools::fromGL_Matrix"))
        return Matrix4();
    float values[16];
    glGetFloatv(query, values);
    // GL returns column order; it is passed with true, the same form convert_matrix_from_qt uses
    // for Qt's column data. Without a context, a default Matrix4 is returned.
    return Matrix4(values, true);
}

void GLTools::toGL_ModelView(const Matrix4 &m)
{
    toGL_Matrix(GL_MODELVIEW, m);
}
void GLTools::toGL_Projection(const Matrix4 &m)
{
    toGL_Matrix(GL_PROJECTION, m);
}
void GLTools::toGL_Texture(const Matrix4 &m)
{
    toGL_Matrix(GL_TEXTURE, m);
}

void GLTools::toGL_Matrix(unsigned mode, const Matrix4 &m)
{
    if (!hasContext("GLTools::toGL_Matrix"))
        return;
    float columns[16];
    m.getTransposed(columns);
    glMatrixMode(mode);
    glLoadMatrixf(columns);
}

int GLTools::getDepthBufferBits()
{
    // Returns 0 when there is no context.
    if (!hasContext("GLTools::getDepthBufferBits"))
        return 0;
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits;
}

void GLTools::getDepthBufferBits(int &bits)
{
    bits = getDepthBufferBits();
}

Vector2 GLTools::getRasterPos()
{
    if (!hasContext("GLTools::getRasterPos"))
        return Vector2(0, 0);
    GLint pos[4] = {};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, pos);
    // Logs on every call, whatever the debug state.
    logDebug("GLTools::getRasterPos, raster $ $ $ $", pos[0], pos[1], pos[2], pos[3]);
    // Only x and y are kept; z and w are dropped.
    return Vector2(float(pos[0]), float(pos[1]));
}

bool GLTools::isRasterPosValid()
{
    if (!hasContext("GLTools::isRasterPosValid"))
        return false;
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return valid == GL_TRUE;
}

void GLTools::ensureRasterPos(float x, float y, float z, float w)
{
    if (!hasContext("GLTools::ensureRasterPos"))
        return;
    // Saves the viewport, depth range and matrix mode, then sets both matrices to identity so the
    // raster coordinates act as normalised device coordinates.
    glPushAttrib(GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const int ix = int(x);
    const int iy = int(y);
    glDepthRange(double(z), double(z));
    // A 2x2 viewport centred on (ix, iy) maps the fraction straight to window space. For x =
    // 10.25: ix 10, viewport 9..11, fraction 0.25, window x = 9 + (0.25 + 1) = 10.25. The depth
    // range pinned at z gives depth z.
    glViewport(ix - 1, iy - 1, 2, 2);
    glRasterPos4f(x - float(ix), y - float(iy), 0.0f, w);
    // Pops model-view first, then switches to projection to pop it; glPopAttrib then restores the
    // viewport, depth range and matrix mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void GLTools::ensureRasterPos(const Vector2 &p)
{
    ensureRasterPos(p.getX(), p.getY(), 0.0f, 1.0f);
}

void GLTools::setMultisampling(int samples)
{
    // Changes Qt's default surface format, so only surfaces created afterwards pick up the sample
    // count.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(samples);
    QSurfaceFormat::setDefaultFormat(format);
}

unsigned GLTools::getPrimitive(int nodesCount)
{
    // Fewer than 3 nodes logs and returns GL_POINTS; 3 gives triangles, 4 quads, and more a
    // polygon.
    if (nodesCount < 3) {
        logError("GLTools::getPrimitive, nodesCount:$", nodesCount);
        return GL_POINTS;
    }
    if (nodesCount == 3)
        return GL_TRIANGLES;
    return nodesCount == 4 ? GL_QUADS : GL_POLYGON;
}

void GLTools::glDrawDummyLine()
{
    if (!hasContext("GLTools::glDrawDummyLine"))
        return;
    // An empty begin/end pair, which draws nothing.
    glBegin(GL_LINES);
    glEnd();
}

} // namespace qel
