#pragma once

// A current OpenGL 2.1 compatibility context on an offscreen surface, or a
// skipped test with the reason when the platform gives none (the offscreen
// platform; the Xvfb entries run these tests with Mesa's software renderer).

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <memory>

class GLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        m_surface.setFormat(format);
        m_surface.create();
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(format);
        if (!m_context->create() || !m_context->makeCurrent(&m_surface))
            GTEST_SKIP() << "no OpenGL context on this platform; runs under Xvfb";
        gl = m_context->versionFunctions<QOpenGLFunctions_2_1>();
        if (!gl || !gl->initializeOpenGLFunctions())
            GTEST_SKIP() << "no OpenGL 2.1 functions on this platform; runs under Xvfb";
    }

    void TearDown() override
    {
        if (m_context)
            m_context->doneCurrent();
    }

    QOpenGLFunctions_2_1 *gl = nullptr;

private:
    QOffscreenSurface m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
