#pragma once

// An OpenGL view to subclass: it renders the 3D scene through renderGLF and
// then paints a 2D overlay through paintOverlay2D with a framework painter,
// with all OpenGL attributes pushed around the overlay so repeated paints
// leave the attribute stack as they found it. GUI thread only, except
// updateGLWidget.

#include "qel/XAtomic.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QString>

#include <cstdint>

namespace qel {

class XPainter;

class VISTRA_EXPORT BasicGLView : public QOpenGLWidget,
                                  public XEventPropagation<BasicGLView>,
                                  public QOpenGLFunctions_2_1
{
    Q_OBJECT
public:
    explicit BasicGLView(QWidget *parent = nullptr);
    ~BasicGLView() override;

    virtual void paintOverlay2D(XPainter &painter);
    // Viewport, a 45 degree perspective (near 0.1, far 100), identity model view.
    virtual void resizeGLF(float width, float height, float aspect);
    virtual void renderGLF(float width, float height);
    virtual void iniGL();
    // Posts a repaint to the GUI thread; callable from any thread. Dropped
    // when the view is gone by then.
    virtual void updateGLWidget();
    virtual float getModelDimension() { return 1.0f; }

    const QString &getOpenGLVersion() const { return m_version; }

    static XAtomic<bool> atomicDebugFlag;
    static std::uint32_t counterPaint;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    QString m_version;
    XLivenessToken m_alive;
};

} // namespace qel
