#include "qel/vistra/BasicGLView.h"

#include "qel/Logger.h"
#include "qel/vistra/GLFunctions.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"

namespace qel {

BasicGLView::BasicGLView(QWidget *parent)
    : QOpenGLWidget(parent)
    , XEventPropagation<BasicGLView>(this)
{
}

BasicGLView::~BasicGLView()
{
    m_alive.kill();
}

bool BasicGLView::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    // The GL widget's own handler, not QWidget's: it recreates its surface on
    // show, reparenting and screen changes (a black view otherwise).
    return QOpenGLWidget::event(e);
}

void BasicGLView::initializeGL()
{
    initializeOpenGLFunctions();
    const GLubyte *text = glGetString(GL_VERSION);
    m_version = text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QString();
    iniGL();
}

void BasicGLView::resizeGL(int w, int h)
{
    if (atomicDebugFlag)
        logDebug("BasicGLView::resizeGL, w:$, h:$", w, h);
    if (h == 0)
        h = 1;
    resizeGLF(float(w), float(h), float(w) / float(h));
}

void BasicGLView::resizeGLF(float width, float height, float aspect)
{
    if (atomicDebugFlag)
        logDebug("BasicGLView::resizeGLF, w:$, h:$", width, height);
    // QOpenGLWidget renders into a framebuffer of the device-pixel size.
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, int(this->width() * ratio), int(this->height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(45.0f, aspect, 0.1f, 100.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void BasicGLView::renderGLF(float width, float height)
{
    if (atomicDebugFlag)
        logDebug("BasicGLView::renderGLF, w:$, h:$ - override me", width, height);
}

void BasicGLView::paintOverlay2D(XPainter &)
{
    if (atomicDebugFlag)
        logDebug("BasicGLView::paintOverlay2D");
}

void BasicGLView::iniGL()
{
    if (atomicDebugFlag)
        logDebug("BasicGLView::iniGL - override me");
}

void BasicGLView::updateGLWidget()
{
    XTools::run_in_gui_thread(m_alive.guard([this]() { update(); }));
}

void BasicGLView::paintEvent(QPaintEvent *e)
{
    // The GL widget's handler binds the view's framebuffer and calls paintGL,
    // where the scene and the overlay are drawn; it also keeps the widget's
    // composition state right, which a handler of our own would skip.
    QOpenGLWidget::paintEvent(e);
}

void BasicGLView::paintGL()
{
    if (atomicDebugFlag) {
        logDebug("------->> [ $ ] -----------------------------------------------", counterPaint++);
        logDebug("BasicGLView::paintEvent");
    }
    glEnable(GL_DEPTH_TEST);
    const int h = height() == 0 ? 1 : height();
    renderGLF(float(width()), float(h));

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    {
        XPainter painter(this);
        paintOverlay2D(painter);
    }
    glPopAttrib();
    if (atomicDebugFlag)
        logDebug("BasicGLView::~paintEvent");
}

} // namespace qel
