#pragma once

// Free OpenGL functions taking the framework's colours, materials and vectors,
// on whatever context is current. Without one they log one ERROR and do
// nothing (or answer an empty text).

#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/vistra/Color4.h"
#include "qel/vistra/Material.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <cstdint>

namespace qel {

VISTRA_EXPORT void glColor(const Color4 &c);
// Red, green and blue bytes of a packed colour (0xAABBGGRR).
VISTRA_EXPORT void glColor(std::uint32_t packed);
VISTRA_EXPORT void glClearColor(const Color4 &c);
VISTRA_EXPORT void glClearColor(const QColor &c);
VISTRA_EXPORT void glClearColor(std::uint32_t packed);
// The four colours, then the shininess.
VISTRA_EXPORT void glMaterial(const Material &m, unsigned face);
VISTRA_EXPORT void glNormal(const Vector3 &v);
VISTRA_EXPORT void glVertex(const QPoint &p);
VISTRA_EXPORT void glVertex(const Vector2 &v);
VISTRA_EXPORT void glVertex(const Vector3 &v);
VISTRA_EXPORT void glVertex(const Vector2 *v);
VISTRA_EXPORT void glVertex(const Vector3 *v);
// Two vertices: place inside the caller's glBegin(GL_LINES)/glEnd.
VISTRA_EXPORT void drawLine(const Vector2 &a, const Vector2 &b);
VISTRA_EXPORT void drawLine(float x1, float y1, float x2, float y2);
// Multiplies a perspective frustum onto the current matrix.
VISTRA_EXPORT void gluPerspectiveReplacement(float fovy, float aspect, float zNear, float zFar);
// The same on a fresh projection matrix (the matrix mode stays GL_PROJECTION).
VISTRA_EXPORT void setPerspective(float fovy, float aspect, float zNear, float zFar);
VISTRA_EXPORT QString get_opengl_version();
VISTRA_EXPORT bool isOutOf_0_1_Range(float value);

} // namespace qel
