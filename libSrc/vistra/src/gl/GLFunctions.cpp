/*
 * Free OpenGL 1.x helpers that call the system GL entry points directly. Colour, clear-colour,
 * material, perspective and version calls first ask GLTools::hasContext and do nothing except log
 * when no context is current. Vertex, normal and line calls skip that check.
 */
#include "qel/vistra/GLFunctions.h"

#include "qel/GMath.h"
#include "qel/XError.h"
#include "qel/vistra/GLTools.h"

#include <GL/gl.h>

namespace qel {

void glColor(const Color4 &c)
{
    if (GLTools::hasContext("glColor"))
        ::glColor4f(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}

void glColor(std::uint32_t packed)
{
    // Uses glColor3f, so the packed top byte is ignored and alpha becomes 1, unlike the packed
    // glClearColor below.
    if (GLTools::hasContext("glColor"))
        ::glColor3f(getRedF(packed), getGreenF(packed), getBlueF(packed));
}

void glClearColor(const Color4 &c)
{
    if (GLTools::hasContext("glClearColor"))
        ::glClearColor(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}

void glClearColor(const QColor &c)
{
    if (GLTools::hasContext("glClearColor"))
        ::glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

void glClearColor(std::uint32_t packed)
{
    if (GLTools::hasContext("glClearColor"))
        ::glClearColor(getRedF(packed), getGreenF(packed), getBlueF(packed), getAlphaF(packed));
}

// face is passed to GL unchecked, and all five parameters are sent on each call, with no caching.
void glMaterial(const Material &m, unsigned face)
{
    if (!GLTools::hasContext("glMaterial"))
        return;
    ::glMaterialfv(face, GL_AMBIENT, m.ambient.getAsArray());
    ::glMaterialfv(face, GL_DIFFUSE, m.diffuse.getAsArray());
    ::glMaterialfv(face, GL_SPECULAR, m.specular.getAsArray());
    ::glMaterialfv(face, GL_EMISSION, m.emission.getAsArray());
    ::glMaterialf(face, GL_SHININESS, m.shininess);
}

// Vertex calls sit inside glBegin/glEnd on hot paths; they are not checked.
void glNormal(const Vector3 &v)
{
    ::glNormal3f(v.getX(), v.getY(), v.getZ());
}
// Integer coordinates go through glVertex2i unchanged.
void glVertex(const QPoint &p)
{
    ::glVertex2i(p.x(), p.y());
}
void glVertex(const Vector2 &v)
{
    ::glVertex2f(v.getX(), v.getY());
}
void glVertex(const Vector3 &v)
{
    ::glVertex3f(v.getX(), v.getY(), v.getZ());
}

void glVertex(const Vector2 *v)
{
    // The null check comes before the dereference in the value overload.
    QEL_CHECK_NULL(v);
    glVertex(*v);
}

void glVertex(const Vector3 *v)
{
    QEL_CHECK_NULL(v);
    glVertex(*v);
}

void drawLine(const Vector2 &a, const Vector2 &b)
{
    drawLine(a.getX(), a.getY(), b.getX(), b.getY());
}

// Emits only two vertices; they form a segment only between the caller's glBegin(GL_LINES) and
// glEnd.
void drawLine(float x1, float y1, float x2, float y2)
{
    ::glVertex2f(x1, y1);
    ::glVertex2f(x2, y2);
}

void gluPerspectiveReplacement(float fovy, float aspect, float zNear, float zFar)
{
    if (!GLTools::hasContext("gluPerspectiveReplacement"))
        return;
    // Same half-extent formula as in ExtendedGL; glFrustum multiplies onto the current matrix.
    const float fH = GMath::tan(fovy / 360.0f * GMath::PI) * zNear;
    const float fW = fH * aspect;
    ::glFrustum(double(-fW), double(fW), double(-fH), double(fH), double(zNear), double(zFar));
}

void setPerspective(float fovy, float aspect, float zNear, float zFar)
{
    if (!GLTools::hasContext("setPerspective"))
        return;
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    // Resolves to qel's free function, which checks the context a second time.
    gluPerspectiveReplacement(fovy, aspect, zNear, zFar);
}

QString get_opengl_version()
{
    if (!GLTools::hasContext("get_opengl_version"))
        return QString();
    const GLubyte *text = ::glGetString(GL_VERSION);
    // A null version string becomes an empty QString.
    return text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QString();
}

bool isOutOf_0_1_Range(float value)
{
    // NaN returns false here, because both comparisons fail.
    return value < 0.0f || value > 1.0f;
}

} // namespace qel
