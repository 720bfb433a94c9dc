#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XWidget2D.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;
class QPaintEvent;

namespace qel {

class XMouseEvent;

// A painted colour chooser: a hue and saturation wheel, a value slider to its
// right and a preview box in the bottom-left corner. A press or a drag in the
// wheel or on the slider sets the colour; with Ctrl or Shift held a drag takes
// the colour of the screen pixel under the mouse. GUI thread only.
class VISTRA_EXPORT XColorPicker : public XWidget2D
{
public:
    XColorPicker();
    ~XColorPicker() override;

    QColor color() const { return m_color; }
    // Stores, redraws and fires listenerColor, also with the colour already set.
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    XEventListener<std::function<void(QColor)>> listenerColor;

    static constexpr int MARGIN = 5;
    static constexpr int SLIDER_BASE_WIDTH = 100;
    static constexpr int MAXIMUM_EXTENT = 2000;

    // The derived sizes: S (the smaller side minus 20), r = S / 2, and the
    // slider width, which grows with S.
    int wheelSize() const;
    int wheelRadius() const { return wheelSize() / 2; }
    int sliderWidth() const;
    QRegion wheelRegion() const { return m_wheelRegion; }
    QRegion sliderRegion() const { return m_sliderRegion; }

protected:
    // Invalid outside the widget and outside the region being dragged.
    QColor colorForPoint(const QPoint &point) const;
    bool checkIfSaturationForPointIsGood(const QPoint &point) const;
    void drawWheel();
    void drawSlider();
    void drawWheelDot(QPainter &painter);
    void drawSliderBar(QPainter &painter);
    void paintEvent(QPaintEvent *e) override;

private:
    void onResize(const QSize &size);
    void onPress(const XMouseEvent &e);
    void onDrag(const XMouseEvent &e);
    void onRelease();
    // The slider's value for a height, outside 0..1 beyond its ends.
    double sliderValue(int y) const;

    QColor m_color{Qt::white};
    QImage m_wheel;
    QRegion m_wheelRegion;
    QRegion m_sliderRegion;
    QPoint m_lastPos;
    bool m_wheelDrag = false;
    bool m_sliderDrag = false;
    int m_margin = MARGIN;
    int m_sliderBaseWidth = SLIDER_BASE_WIDTH;
};

} // namespace qel
