/*
 * Runs GLCache against a real OpenGL 2.1 context from GLContextTest and reads material state back
 * with glGetMaterialfv, to see which calls actually reach OpenGL. The cache remembers the last
 * value it sent for each face and parameter and skips equal ones. Writing to OpenGL directly
 * therefore makes the cache and OpenGL differ on purpose. Each test ends with glGetError, so a
 * refused call must leave no OpenGL error behind.
 */
#include "qel/vistra/GLCache.h"
#include "qel/vistra/XTools.h"
#include "GLContext.h"
#include "kit/LogCapture.h"
#include "qel/vistra/HeadLight.h"
#include "qel/vistra/Material.h"

using qel::GLCache;

namespace {

using GLCacheXvfb = GLContextTest;

// Reads one face's material value straight from OpenGL, bypassing the cache.
void readMaterial(QOpenGLFunctions_2_1 *gl, GLenum face, GLenum pname, float *out)
{
    gl->glGetMaterialfv(face, pname, out);
}

TEST_F(GLCacheXvfb, SendsOnlyWhatChanged)
{
    GLCache cache;
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    float read[4] = {};

    // First call on an empty cache, so the value is sent.
    cache.glMaterial(gl, GL_FRONT, GL_DIFFUSE, red);
    readMaterial(gl, GL_FRONT, GL_DIFFUSE, read);
    EXPECT_EQ(read[0], 1.0f);

    // Change OpenGL behind the cache's back: an equal value is not sent again.
    gl->glMaterialfv(GL_FRONT, GL_DIFFUSE, blue);
    {
        kit::LogCapture log;
        // Red equals the cached value, so it is not sent; OpenGL keeps the blue set behind the
        // cache, with a blue channel of 1.
        cache.glMaterial(gl, GL_FRONT, GL_DIFFUSE, red);
        readMaterial(gl, GL_FRONT, GL_DIFFUSE, read);
        EXPECT_EQ(read[2], 1.0f);
        // The hit is named only while the toolbox debugs.
        qel::XTools::setDebug(true);
        cache.glMaterial(gl, GL_FRONT, GL_DIFFUSE, red);
        qel::XTools::setDebug(false);
        ASSERT_TRUE(log.sync());
        // Only the call made while debugging logs the hit, giving one line although both calls
        // hit.
        EXPECT_EQ(1, log.countText(QStringLiteral("GLCache::glMaterial - hits")));
    }
    // setInvalid forgets what was sent, so the next red goes to OpenGL and replaces the blue: red
    // 1, blue 0.
    cache.setInvalid();
    cache.glMaterial(gl, GL_FRONT, GL_DIFFUSE, red);
    readMaterial(gl, GL_FRONT, GL_DIFFUSE, read);
    EXPECT_EQ(read[0], 1.0f);
    EXPECT_EQ(read[2], 0.0f);

    // Faces are independent entries: the back face is sent although front holds red.
    cache.glMaterial(gl, GL_BACK, GL_DIFFUSE, red);
    readMaterial(gl, GL_BACK, GL_DIFFUSE, read);
    EXPECT_EQ(read[0], 1.0f);
    // A copy keeps what was sent.
    GLCache copy = cache;
    gl->glMaterialfv(GL_BACK, GL_DIFFUSE, blue);
    // The copy still holds red for the back face, so it skips the call and the blue written just
    // before stays.
    copy.glMaterial(gl, GL_BACK, GL_DIFFUSE, red);
    readMaterial(gl, GL_BACK, GL_DIFFUSE, read);
    EXPECT_EQ(read[2], 1.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLCacheXvfb, RefusesOtherFacesAndParameters)
{
    kit::LogCapture log;
    GLCache cache;
    const float v[4] = {0.5f, 0.5f, 0.5f, 1};
    // GL_LEFT is not a material face and GL_SHININESS is not a four-value colour parameter. Both
    // are refused with a log line and leave no OpenGL error.
    cache.glMaterial(gl, GL_LEFT, GL_DIFFUSE, v);
    cache.glMaterial(gl, GL_FRONT, GL_SHININESS, v);
    EXPECT_TRUE(log.hasText(QStringLiteral("GLCache::glMaterial, face '%1' not valid").arg(GL_LEFT)));
    EXPECT_TRUE(log.hasText(QStringLiteral("GLCache::glMaterial, pname '%1' not valid").arg(GL_SHININESS)));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLCacheXvfb, MaterialAndHeadLightReachOpenGL)
{
    GLCache cache;
    // toGL sends a whole Material. Specular is read from the front face and shininess from the
    // back, so both faces receive it.
    cache.toGL(gl, qel::Material::chrome);
    float read[4] = {};
    readMaterial(gl, GL_FRONT, GL_SPECULAR, read);
    EXPECT_FLOAT_EQ(read[0], qel::Material::chrome.specular.getRed());
    gl->glGetMaterialfv(GL_BACK, GL_SHININESS, read);
    // chrome's shininess of 76.8 reaches OpenGL as is, not scaled.
    EXPECT_FLOAT_EQ(read[0], 76.8f);

    qel::HeadLight light;
    // init switches on lighting and light 0.
    light.init(gl);
    EXPECT_TRUE(gl->glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(gl->glIsEnabled(GL_LIGHT0));
    gl->glMatrixMode(GL_MODELVIEW);
    // With an identity modelview, the light position OpenGL stores equals the given vector.
    gl->glLoadIdentity();
    qel::HeadLight::drawParallel(gl, qel::Vector3(0, 0, 1));
    gl->glGetLightfv(GL_LIGHT0, GL_POSITION, read);
    // The parallel form is a directional light: w is 0.
    EXPECT_EQ(read[3], 0.0f);
    qel::HeadLight::drawPerspective(gl, qel::Vector3(1, 2, 3));
    gl->glGetLightfv(GL_LIGHT0, GL_POSITION, read);
    EXPECT_EQ(read[1], 2.0f);
    // The perspective form is a positional light at the given point: w is 1 and y is 2.
    EXPECT_EQ(read[3], 1.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
