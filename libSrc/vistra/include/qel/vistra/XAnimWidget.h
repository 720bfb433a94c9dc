#pragma once

#include "qel/FPS.h"
#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XWidget2D.h"

class QPaintEvent;

namespace qel {

class XPainter;

// A 2D widget that counts its frames and, as its flags ask, paints an
// animation frame and over it a frames-per-second box. The flags may be set
// from any thread; painting happens on the GUI thread.
class VISTRA_EXPORT XAnimWidget : public XWidget2D
{
public:
    XAnimWidget();
    ~XAnimWidget() override;

    // The frame: white by default.
    virtual void paintAnim(XPainter &painter);
    // The rate box in the top-left area.
    virtual void paintFPS(XPainter &painter);

    XAtomic<bool> atomicFlagAnimate{false};
    XAtomic<bool> atomicFlagShowFPS{false};
    XAtomic<bool> atomicFlagMeasureFPS{false};
    FPS fps;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace qel
