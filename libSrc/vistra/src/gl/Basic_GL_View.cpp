/*
 * Adapts a Qt OpenGL widget so that its lifecycle hooks reach optional callbacks. Each event first
 * goes to propagateEvent. initializeGL resolves the GL functions, logs the driver string and then
 * calls iniGL. resizeGL and paintGL clamp a zero height to 1, compute the aspect ratio and pass it
 * to the three-argument resizeGL and to renderGL. updateGLWidget hands update() to
 * XTools::run_in_gui_thread, wrapped by m_alive, which the destructor kills.
 */
#include "qel/vistra/Basic_GL_View.h"

#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

namespace qel {

Basic_GL_View::Basic_GL_View(QWidget *parent)
    : QOpenGLWidget(parent)
    , XEventPropagation<Basic_GL_View>(this)
{
}

Basic_GL_View::~Basic_GL_View()
{
    // Pairs with the m_alive.guard wrapper that updateGLWidget puts around queued update() calls.
    m_alive.kill();
}

bool Basic_GL_View::event(QEvent *e)
{
    // When propagateEvent reports the event handled, QOpenGLWidget never sees it.
    if (propagateEvent(e))
        return true;
    // The GL widget's own handler keeps its surface across reparenting.
    return QOpenGLWidget::event(e);
}

void Basic_GL_View::initializeGL()
{
    // Must come before any GL call, including glGetString below.
    initializeOpenGLFunctions();
    const GLubyte *text = glGetString(GL_VERSION);
    logInfo("Basic_XGL_View::initializeGL, driver:$",
        text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QString());
    // Runs only after the functions are resolved, so callbackIniGL may issue GL calls.
    iniGL();
}

void Basic_GL_View::iniGL()
{
    if (atomicDebugFlag)
        logDebug("Basic_XGL_View::iniGL - override me");
    if (callbackIniGL)
        callbackIniGL();
}

void Basic_GL_View::resizeGL(int w, int h)
{
    if (atomicDebugFlag)
        logDebug("Basic_XGL_View::resizeG, w:$, h:$", w, h);
    // Keeps the aspect division finite: a resize to 800x0 reports height 1 and aspect 800.
    if (h == 0)
        h = 1;
    // The three-argument overload receives the clamped height, not the one Qt passed.
    resizeGL(w, h, float(w) / float(h));
}

void Basic_GL_View::resizeGL(int width, int height, float aspect)
{
    if (atomicDebugFlag)
        logDebug("Basic_XGL_View::resizeGL, w:$, h:$, aspectRatio:$", width, height, aspect);
    if (callbackResizeGL)
        callbackResizeGL(width, height, aspect);
}

void Basic_GL_View::paintGL()
{
    // Same clamp as resizeGL; for example 640x480 gives an aspect of about 1.333.
    const int h = height() == 0 ? 1 : height();
    renderGL(width(), h, float(width()) / float(h));
}

void Basic_GL_View::renderGL(int width, int height, float aspect)
{
    if (atomicDebugFlag)
        logDebug("Basic_XGL_View::renderGL, w:$, h:$ - override me", width, height);
    if (callbackRenderGL)
        callbackRenderGL(width, height, aspect);
}

void Basic_GL_View::updateGLWidget()
{
    XTools::run_in_gui_thread(m_alive.guard([this]() { update(); }));
}

} // namespace qel
