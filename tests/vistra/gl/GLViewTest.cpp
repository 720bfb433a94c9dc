/*
 * Shows BasicGLView and Basic_GL_View subclasses on screen and checks what they render through
 * grabFramebuffer, what their resize hooks receive, and that callbacks set on the view are called.
 * Tests with the GLViewXvfb fixture are skipped on the offscreen platform. kit::kHangGuardMs
 * bounds every wait, so a view that never shows fails instead of hanging.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "qel/vistra/BasicGLView.h"
#include "qel/vistra/Basic_GL_View.h"
#include "qel/vistra/XPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Decided by the platform name alone.
bool glAvailable()
{
    // The offscreen platform has no OpenGL; Xvfb with Mesa has.
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// A view that draws a red clear colour and a white overlay box, and records
// what its hooks got and how deep the attribute stack was.
class ProbeView : public qel::BasicGLView
{
public:
    // The fields start at -1 so that a hook which never ran can be told apart from one given 0.
    float lastHeight = -1, lastAspect = -1;
    int renders = 0;
    GLint stackDepth = -1;

    // Records the height and aspect the view computed before handing them on to the base class.
    void resizeGLF(float w, float h, float aspect) override
    {
        lastHeight = h;
        lastAspect = aspect;
        BasicGLView::resizeGLF(w, h, aspect);
    }
    void renderGLF(float, float) override
    {
        ++renders;
        // Reads the attribute stack depth while rendering; unbalanced pushes would make it grow
        // from frame to frame.
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &stackDepth);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Paints a white 4×4 box at the top left over the rendered scene.
    void paintOverlay2D(qel::XPainter &painter) override { painter.fillRect(0, 0, 4, 4, Qt::white); }
    // Calls resizeGL directly with sizes the window system would not deliver. The context is made
    // current first because the hook issues OpenGL calls, and it is released afterwards.
    void resizeNow(int w, int h)
    {
        makeCurrent();
        resizeGL(w, h);
        doneCurrent();
    }
};

class ProbeCallbackView : public qel::Basic_GL_View
{
public:
    // The same direct resize as ProbeView's, for the callback view.
    void resizeNow(int w, int h)
    {
        makeCurrent();
        resizeGL(w, h);
        doneCurrent();
    }
};

class GLViewXvfb : public ::testing::Test
{
protected:
    // Skips before any window is made.
    void SetUp() override
    {
        if (!glAvailable())
            GTEST_SKIP() << "no OpenGL on the offscreen platform; runs under Xvfb";
    }
};

TEST_F(GLViewXvfb, RendersSceneAndOverlayWithoutGrowingTheAttributeStack)
{
    ProbeView view;
    view.resize(64, 48);
    view.show();
    // Waits for exposure and then for the first frame, since showing a window does not render it
    // at once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.renders > 0; }, kit::kHangGuardMs)) << "the shown view never rendered";
    EXPECT_FALSE(view.getOpenGLVersion().isEmpty());
    // The depth seen in the first frame is the baseline for the hundred frames below.
    const GLint depth = view.stackDepth;
    QImage image;
    // Each grab renders a frame, so a hundred grabs mean a hundred renders.
    for (int i = 0; i < 100; ++i)
        image = view.grabFramebuffer();
    EXPECT_GE(view.renders, 100);
    EXPECT_EQ(view.stackDepth, depth);

    // The middle shows the red clear colour and the top-left corner shows the white overlay.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));

    // Height 0 is raised to 1 before the aspect is taken: 64 / 1 = 64.
    view.resizeNow(64, 0);
    EXPECT_EQ(view.lastHeight, 1.0f);
    EXPECT_EQ(view.lastAspect, 64.0f);
}

TEST_F(GLViewXvfb, TinyViewsRenderAndDegenerateSizesAreSafe)
{
    ProbeView view;
    // A 1×1 view must still render and give a non-null image.
    view.resize(1, 1);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));
    const QImage image = view.grabFramebuffer();
    EXPECT_GT(view.renders, 0);
    EXPECT_FALSE(image.isNull());
    // With both sizes 0, the height becomes 1 and the aspect 0 / 1 = 0.
    view.resizeNow(0, 0);
    EXPECT_EQ(view.lastHeight, 1.0f);
    EXPECT_EQ(view.lastAspect, 0.0f);
}

TEST_F(GLViewXvfb, ReparentedViewStillRenders)
{
    QWidget first, second;
    first.resize(80, 60);
    second.resize(80, 60);
    // The view is owned by the widget of its layout, so it is not deleted here; adding it to the
    // second layout reparents it.
    auto *view = new ProbeView;
    (new QVBoxLayout(&first))->addWidget(view);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, kit::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->renders > 0; }, kit::kHangGuardMs)) << "the shown view never rendered";
    (new QVBoxLayout(&second))->addWidget(view);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, kit::kHangGuardMs));
    // update asks for a frame after the move. The red in the middle of the grab shows rendering
    // still works under the new parent.
    view->update();
    const QImage image = view->grabFramebuffer();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
}

TEST_F(GLViewXvfb, CallbackViewCallsWhatIsSet)
{
    qel::Basic_GL_View bare;
    bare.resize(32, 32);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare, kit::kHangGuardMs));
    bare.grabFramebuffer(); // renders with no callbacks: nothing happens

    ProbeCallbackView view;
    int inits = 0, renders = 0, lastH = -1;
    float lastAspect = 0;
    // The callbacks are set before show, so the one initialisation calls callbackIniGL exactly
    // once.
    view.callbackIniGL = [&]() { ++inits; };
    view.callbackResizeGL = [&](int, int h, float aspect) {
        lastH = h;
        lastAspect = aspect;
    };
    view.callbackRenderGL = [&](int, int, float) {
        ++renders;
        // The callback issues OpenGL calls through the view, whose context is current while it
        // renders.
        view.glClearColor(0, 0, 1, 1);
        view.glClear(GL_COLOR_BUFFER_BIT);
    };
    view.resize(40, 20);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(inits, 1);
    EXPECT_GT(renders, 0);
    // 40 / 20 = 2.
    EXPECT_EQ(lastAspect, 2.0f);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::blue));
    // Height 0 reaches the callback as 1, and the aspect is 40 / 1 = 40.
    view.resizeNow(40, 0);
    EXPECT_EQ(lastH, 1);
    EXPECT_EQ(lastAspect, 40.0f);
}

TEST(GLView, UpdatePostedAfterTheViewIsGoneIsDropped)
{
    auto view = std::make_unique<qel::Basic_GL_View>();
    // updateGLWidget posts a function to the event loop instead of updating at once; the view is
    // destroyed before that function runs.
    view->updateGLWidget();
    view.reset();
    // Runs the posted function: it must not touch the destroyed view.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Reaching this line without a crash is the pass.
    SUCCEED();
}

} // namespace
