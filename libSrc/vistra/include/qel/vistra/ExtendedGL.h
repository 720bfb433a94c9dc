#pragma once

// An OpenGL 2.1 function table with matrix, camera and error helpers. Call
// initializeOpenGLFunctions on the current context before use.

#include "qel/Matrix4.h"
#include "qel/Vector3.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QString>
#include <QVector3D>

namespace qel {

class VISTRA_EXPORT ExtendedGL : public QOpenGLFunctions_2_1
{
public:
    void clearColor(const QColor &c);
    void glNormal3(const Vector3 &v);
    void glNormal3(const QVector3D &v);
    void glVertex3(const Vector3 &v);
    void glVertex3(const QVector3D &v);
    // Multiplies a perspective frustum onto the current matrix.
    void gluPerspectiveReplacement(float fovy, float aspect, float zNear, float zFar);
    // The same on a fresh projection matrix.
    void setPerspective(float fovy, float aspect, float zNear, float zFar);
    // Replaces the model-view matrix with the camera.
    void lookAt(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz);
    void lookAt(const Vector3 &eye, const Vector3 &centre, const Vector3 &up);
    void lookAt(const QVector3D &eye, const QVector3D &centre, const QVector3D &up);
    // A Matrix4 is uploaded transposed (OpenGL reads columns); a Qt matrix as stored.
    void setMatrix_ModelView(const Matrix4 &m);
    void setMatrix_ModelView(const QMatrix4x4 &m);
    void setMatrix_Projection(const Matrix4 &m);
    void setMatrix_Projection(const QMatrix4x4 &m);
    void setMatrix_Texture(const Matrix4 &m);
    void setMatrix_Texture(const QMatrix4x4 &m);
    void toGL_Matrix(const Matrix4 &m, unsigned mode);
    void toGL_Matrix(const QMatrix4x4 &m, unsigned mode);

    // As GLTools, and 1286 is GL_INVALID_FRAMEBUFFER_OPERATION here.
    static QString glErrorToString(unsigned error);
    void show_GL_Error();
    void show_GL_Error(const QString &context);
};

} // namespace qel
