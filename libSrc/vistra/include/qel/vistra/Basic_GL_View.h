#pragma once

// An OpenGL view used as is: three callbacks (set-up, resize, render), each
// optional. GUI thread only, except updateGLWidget.

#include "qel/XAtomic.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>

#include <functional>

namespace qel {

class VISTRA_EXPORT Basic_GL_View : public QOpenGLWidget,
                                    public XEventPropagation<Basic_GL_View>,
                                    public QOpenGLFunctions_2_1
{
    Q_OBJECT
public:
    explicit Basic_GL_View(QWidget *parent = nullptr);
    ~Basic_GL_View() override;

    virtual void iniGL();
    virtual void resizeGL(int width, int height, float aspect);
    virtual void renderGL(int width, int height, float aspect);
    // Posts a repaint to the GUI thread; callable from any thread. Dropped
    // when the view is gone by then.
    virtual void updateGLWidget();

    std::function<void()> callbackIniGL;
    std::function<void(int, int, float)> callbackResizeGL;
    std::function<void(int, int, float)> callbackRenderGL;

    static XAtomic<bool> atomicDebugFlag;

protected:
    bool event(QEvent *e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    XLivenessToken m_alive;
};

} // namespace qel
