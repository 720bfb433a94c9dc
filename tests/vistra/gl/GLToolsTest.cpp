/*
 * Checks GLTools, the free OpenGL helpers and ExtendedGL against GLU and against each other in a
 * live context. It then checks the pure helpers and the fallbacks used when no context is current.
 * Matrices are read back from OpenGL into Matrix4, whose elements 3, 7 and 11 hold the
 * translation. Tests with the GLToolsXvfb fixture are skipped when the platform gives no context.
 */
#include "qel/vistra/GLTools.h"
#include "GLContext.h"
#include "kit/LogCapture.h"
#include "qel/vistra/GLFunctions.h"

#include <GL/glu.h>

#include <random>

using qel::GLTools;
using qel::Matrix4;
using qel::Vector3;

namespace {

using GLToolsXvfb = GLContextTest;

// Returns the largest absolute difference over all sixteen elements, or 0 for equal matrices.
float maxDifference(const Matrix4 &a, const Matrix4 &b)
{
    float worst = 0;
    for (int i = 0; i < 16; ++i)
        worst = std::max(worst, std::abs(a.getElements()[i] - b.getElements()[i]));
    return worst;
}

TEST_F(GLToolsXvfb, CameraAndPerspectiveMatchGlu)
{
    // A fixed seed makes the thousand random cameras the same on every run.
    std::mt19937 rng(69);
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    // The field of view stays between 10 and 120 degrees, away from 0 and 180, where a perspective
    // projection degenerates.
    std::uniform_real_distribution<float> fov(10.0f, 120.0f);
    std::uniform_real_distribution<float> aspect(0.2f, 4.0f);
    float worstLook = 0;
    float worstPerspective = 0;
    for (int i = 0; i < 1000; ++i) {
        const Vector3 eye(coord(rng), coord(rng), coord(rng));
        const Vector3 centre(coord(rng), coord(rng), coord(rng));
        const Vector3 up(coord(rng), coord(rng), coord(rng));
        // The helper's result is read back before gluLookAt overwrites the modelview matrix.
        GLTools::lookAt(eye, centre, up);
        const Matrix4 ours = GLTools::fromGL_ModelView();
        gl->glMatrixMode(GL_MODELVIEW);
        // gluLookAt multiplies onto the current matrix, so that matrix is reset to identity first.
        gl->glLoadIdentity();
        gluLookAt(eye.getX(), eye.getY(), eye.getZ(), centre.getX(), centre.getY(), centre.getZ(), up.getX(), up.getY(),
            up.getZ());
        worstLook = std::max(worstLook, maxDifference(ours, GLTools::fromGL_ModelView()));

        // zNear is at least 0.1, so it never reaches zero, and zFar lies 100 beyond it.
        const float f = fov(rng), a = aspect(rng), zNear = 0.1f + std::abs(coord(rng)), zFar = zNear + 100.0f;
        qel::setPerspective(f, a, zNear, zFar);
        const Matrix4 projection = GLTools::fromGL_Projection();
        // gluPerspective likewise multiplies onto the current matrix.
        gl->glLoadIdentity();
        gluPerspective(f, a, zNear, zFar);
        const Matrix4 reference = GLTools::fromGL_Projection();
        // Relative: the far-plane terms grow with the ratio of the planes.
        for (int k = 0; k < 16; ++k) {
            // Elements below 1 are compared absolutely and larger ones relative to their own size.
            const float scale = std::max(1.0f, std::abs(reference.getElements()[k]));
            worstPerspective = std::max(
                worstPerspective, std::abs(projection.getElements()[k] - reference.getElements()[k]) / scale);
        }
    }
    EXPECT_LT(worstLook, 1e-5f);
    EXPECT_LT(worstPerspective, 1e-5f);

    // An eye at z 5 looking at the origin with y up gives a view that is only a shift of -5 along
    // z, held in element 11, with no rotation (element 0 is 1).
    GLTools::lookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    const Matrix4 m = GLTools::fromGL_ModelView();
    EXPECT_EQ(m.getElements()[3], 0.0f);
    EXPECT_EQ(m.getElements()[7], 0.0f);
    EXPECT_EQ(m.getElements()[11], -5.0f);
    EXPECT_EQ(m.getElements()[0], 1.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLToolsXvfb, RasterPositionAndQueries)
{
    gl->glViewport(0, 0, 16, 16);
    // The point lies left of and below the 16×16 viewport. The test expects a valid raster
    // position at exactly that point and the viewport left as it was.
    GLTools::ensureRasterPos(-10.0f, -10.0f, 0.0f, 1.0f);
    EXPECT_TRUE(GLTools::isRasterPosValid());
    const qel::Vector2 pos = GLTools::getRasterPos();
    EXPECT_EQ(pos.getX(), -10.0f);
    EXPECT_EQ(pos.getY(), -10.0f);
    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16); // restored
    // 24 is the depth buffer size GLContextTest asks for.
    EXPECT_GE(GLTools::getDepthBufferBits(), 24) << "at least the depth the context asked for";
    EXPECT_FALSE(qel::get_opengl_version().isEmpty());
    GLTools::glDrawDummyLine();
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    kit::LogCapture log;
    gl->glEnable(0xFFFF); // not a capability: GL_INVALID_ENUM
    // show_GL_Error logs the error name with the given context and takes the error off OpenGL's
    // queue, so glGetError afterwards reports none.
    GLTools::show_GL_Error(QStringLiteral("test"));
    EXPECT_TRUE(log.hasText(QStringLiteral("openGL Error:GL_INVALID_ENUM, context:test")));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

// A plain TEST without the fixture, so no OpenGL context is current.
TEST(GLTools, TextsAndPrimitivesWithoutContext)
{
    kit::LogCapture log;
    // Codes 1280 to 1285 are the standard OpenGL error values. 1286 is reported here as unknown,
    // unlike in ExtendedGL below.
    const struct
    {
        unsigned code;
        const char *text;
    } rows[] = {{0, "GL_NO_ERROR"}, {1280, "GL_INVALID_ENUM"}, {1281, "GL_INVALID_VALUE"},
        {1282, "GL_INVALID_OPERATION"}, {1283, "GL_STACK_OVERFLOW"}, {1284, "GL_STACK_UNDERFLOW"},
        {1285, "GL_OUT_OF_MEMORY"}, {1286, "GL-ERR:1286 unknown"}, {7, "GL-ERR:7 unknown"}};
    for (const auto &row : rows)
        EXPECT_EQ(GLTools::glErrorToString(row.code), QString::fromLatin1(row.text));

    // getPrimitive chooses by node count: 2 returns 0 and logs, 3 gives triangles, 4 quads and 12
    // a polygon.
    EXPECT_EQ(GLTools::getPrimitive(2), 0u);
    EXPECT_TRUE(log.hasText(QStringLiteral("GLTools::getPrimitive, nodesCount:2")));
    EXPECT_EQ(GLTools::getPrimitive(3), unsigned(GL_TRIANGLES));
    EXPECT_EQ(GLTools::getPrimitive(4), unsigned(GL_QUADS));
    EXPECT_EQ(GLTools::getPrimitive(12), unsigned(GL_POLYGON));
    // A value just above 1 counts as out of range; 0 is inside.
    EXPECT_TRUE(qel::isOutOf_0_1_Range(1.01f));
    EXPECT_FALSE(qel::isOutOf_0_1_Range(0.0f));

    // No context is current here: neutral answers and one line each.
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Without a context, the read-back yields the default Matrix4, the depth query 0 and the
    // version text empty.
    EXPECT_TRUE(GLTools::fromGL_ModelView() == Matrix4());
    EXPECT_EQ(GLTools::getDepthBufferBits(), 0);
    EXPECT_TRUE(qel::get_opengl_version().isEmpty());
    qel::setPerspective(45, 1, 0.1f, 100);
    EXPECT_TRUE(log.hasText(QStringLiteral("GLTools::fromGL_Matrix, no current OpenGL context")));
    EXPECT_TRUE(log.hasText(QStringLiteral("setPerspective, no current OpenGL context")));
}

} // namespace

#include "qel/vistra/ExtendedGL.h"

namespace {

// ExtendedGL is bound to the fixture's current context by initializeOpenGLFunctions and must
// produce the same matrices as the static GLTools calls.
TEST_F(GLToolsXvfb, ExtendedGLMatchesTheStaticHelpers)
{
    qel::ExtendedGL ext;
    ASSERT_TRUE(ext.initializeOpenGLFunctions());
    ext.lookAt(QVector3D(1, 2, 3), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    const Matrix4 fromTable = GLTools::fromGL_ModelView();
    GLTools::lookAt(1, 2, 3, 0, 0, 0, 0, 1, 0);
    // == compares exactly, so both paths must compute the same floats.
    EXPECT_TRUE(fromTable == GLTools::fromGL_ModelView());

    // A Matrix4 goes up transposed, a Qt matrix as stored: both the same translation.
    const Matrix4 m(1, 0, 0, 7, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ext.setMatrix_Projection(m);
    EXPECT_EQ(GLTools::fromGL_Projection().getElements()[3], 7.0f);
    QMatrix4x4 q;
    q.translate(7, 0, 0);
    ext.setMatrix_Texture(q);
    EXPECT_EQ(GLTools::fromGL_Texture().getElements()[3], 7.0f);

    // ExtendedGL names 1286 GL_INVALID_FRAMEBUFFER_OPERATION, while GLTools calls it unknown.
    EXPECT_EQ(qel::ExtendedGL::glErrorToString(1286), QStringLiteral("GL_INVALID_FRAMEBUFFER_OPERATION"));
    EXPECT_EQ(qel::ExtendedGL::glErrorToString(1285), QStringLiteral("GL_OUT_OF_MEMORY"));
    EXPECT_EQ(ext.glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
