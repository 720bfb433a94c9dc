#pragma once

// Fixed-function OpenGL helpers on whatever context is current (direct calls
// into the system's OpenGL library). Without a current context every call
// logs one ERROR and answers a neutral value (identity, 0, empty text).

#include "qel/Matrix4.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

class VISTRA_EXPORT GLTools
{
public:
    // Texts for the codes up to GL_OUT_OF_MEMORY; others "GL-ERR:<code> unknown".
    static QString glErrorToString(unsigned error);
    // Logs every pending error until glGetError answers 0.
    static void show_GL_Error();
    static void show_GL_Error(const QString &context);

    // Replaces the model-view matrix with the camera at eye looking at centre.
    static void lookAt(const Vector3 &eye, const Vector3 &centre, const Vector3 &up);
    static void lookAt(float ex, float ey, float ez, float cx, float cy, float cz, float ux, float uy, float uz);

    static Matrix4 fromGL_ModelView();
    static Matrix4 fromGL_Projection();
    static Matrix4 fromGL_Texture();
    static Matrix4 fromGL_Matrix(unsigned query);
    static void toGL_ModelView(const Matrix4 &m);
    static void toGL_Projection(const Matrix4 &m);
    static void toGL_Texture(const Matrix4 &m);
    static void toGL_Matrix(unsigned mode, const Matrix4 &m);

    static int getDepthBufferBits();
    static void getDepthBufferBits(int &bits);
    static Vector2 getRasterPos();
    static bool isRasterPosValid();
    // A valid raster position at any window coordinate, also outside the viewport.
    static void ensureRasterPos(float x, float y, float z, float w);
    static void ensureRasterPos(const Vector2 &p);
    // For OpenGL views created afterwards.
    static void setMultisampling(int samples);
    // GL_TRIANGLES, GL_QUADS or GL_POLYGON for that many corners; below 3 an ERROR and 0.
    static unsigned getPrimitive(int nodesCount);
    static void glDrawDummyLine();

    // Whether a context is current; logs one ERROR naming the caller when not.
    static bool hasContext(const char *caller);
};

} // namespace qel
