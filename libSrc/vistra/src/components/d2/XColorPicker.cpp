/*
 * Colour picker that draws a hue-saturation wheel and a value slider into one cached image the
 * size of the widget. On top it paints a dot for hue and saturation, a bar for value, and a swatch
 * of the current colour. A press inside the wheel or slider region picks which one a drag
 * controls. colorForPoint maps points back to a colour and hands it to setColor, which redraws and
 * fires listenerColor. With Control or Shift held, a drag takes the colour under the mouse from
 * the screen instead.
 */
#include "qel/vistra/XColorPicker.h"

#include "qel/Logger.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XTools.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// The wheel is turned so that red sits a little left of the top.
constexpr double kWheelTurnDegrees = -105.0;
constexpr double kWheelTurnRadians = 1.8325957145940461;
constexpr double kFullTurn = 2.0 * M_PI;

} // namespace

XColorPicker::XColorPicker()
{
    setMinimumSize(150, 80);
    setMaximumSize(MAXIMUM_EXTENT, MAXIMUM_EXTENT);
    setCursor(Qt::CrossCursor);
    listenerResize += [this](const XResizeEvent &e) { onResize(e.getSize()); };
    listenerMousePress += [this](const XMouseEvent &e) { onPress(e); };
    listenerMouseRelease += [this](const XMouseEvent &) { onRelease(); };
    listenerMouseDrag += [this](const XMouseEvent &e) { onDrag(e); };
}

XColorPicker::~XColorPicker() = default;

int XColorPicker::wheelSize() const { return std::min(width(), height()) - 20; }

int XColorPicker::sliderWidth() const
{
    return static_cast<int>(static_cast<double>(m_sliderBaseWidth) * (wheelSize() + 100) / MAXIMUM_EXTENT);
}

QSize XColorPicker::sizeHint() const { return QWidget::sizeHint(); }

QSize XColorPicker::minimumSizeHint() const { return QWidget::minimumSizeHint(); }

void XColorPicker::setColor(const QColor &color)
{
    // Before the first resize the image is null, so both draws do nothing, but the listener still
    // fires.
    m_color = color;
    drawWheel();
    drawSlider();
    update();
    listenerColor.fire(m_color);
}

void XColorPicker::onResize(const QSize &size)
{
    m_wheel = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_wheel.fill(palette().color(QPalette::Window));
    // Wheel before slider: drawWheel clears the whole image to transparent, which would erase a
    // slider drawn first.
    drawWheel();
    drawSlider();
    update();
}

void XColorPicker::drawWheel()
{
    if (m_wheel.isNull())
        return;
    const int s = wheelSize();
    const int r = s / 2;
    m_wheel.fill(Qt::transparent);
    QPainter p(&m_wheel);
    p.setRenderHint(QPainter::Antialiasing);

    QConicalGradient hue(0, 0, 0);
    hue.setColorAt(0.0, Qt::red);
    hue.setColorAt(1.0 / 6.0, Qt::yellow);
    hue.setColorAt(0.375, Qt::green);
    hue.setColorAt(0.5, Qt::cyan);
    hue.setColorAt(2.0 / 3.0, Qt::blue);
    hue.setColorAt(0.875, Qt::magenta);
    hue.setColorAt(1.0, Qt::red);
    // Fades from white at the centre to clear at the rim, so saturation grows outward.
    QRadialGradient saturation(0, 0, r);
    saturation.setColorAt(0.0, Qt::white);
    saturation.setColorAt(1.0, Qt::transparent);

    p.translate(r, r);
    p.rotate(kWheelTurnDegrees);
    p.setPen(Qt::NoPen);
    p.setBrush(hue);
    p.drawEllipse(QPoint(0, 0), r - m_margin, r - m_margin);
    p.setBrush(saturation);
    p.drawEllipse(QPoint(0, 0), r - m_margin, r - m_margin);

    const int d = s - 2 * m_margin;
    // A circle of diameter d centred on (r, r), matching the painted disc of radius r - m_margin;
    // it is used for hit tests.
    m_wheelRegion = QRegion(r, r, d, d, QRegion::Ellipse).translated(-(d / 2), -(d / 2));
}

void XColorPicker::drawSlider()
{
    if (m_wheel.isNull())
        return;
    const int s = wheelSize();
    const int w = sliderWidth();
    const int h = s - 2 * m_margin;
    QPainter p(&m_wheel);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ramp(0, 0, w, h);
    ramp.setColorAt(0.0, Qt::white);
    ramp.setColorAt(1.0, Qt::black);
    p.setPen(Qt::NoPen);
    // The slider sits in the same image, right of the wheel square at x = wheelSize, inset by
    // m_margin from the top.
    p.translate(s, m_margin);
    p.fillRect(QRect(0, 0, w, h), ramp);
    m_sliderRegion = QRegion(s, m_margin, w, h);
}

void XColorPicker::drawWheelDot(QPainter &painter)
{
    const int r = wheelRadius();
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.translate(r, r);
    // Turning by 360 minus the hue angle, then by the wheel offset, puts the dot on the hue's
    // spoke; saturation times r sets its distance from the centre.
    painter.rotate(360.0 - m_color.hsvHueF() * 360.0);
    painter.rotate(kWheelTurnDegrees);
    painter.drawEllipse(QPointF(m_color.hsvSaturationF() * r, 0.0), 4.0, 4.0);
    painter.resetTransform();
}

void XColorPicker::drawSliderBar(QPainter &painter)
{
    const int s = wheelSize();
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    // Inverse of sliderValue: value 1 puts the bar at y = m_margin, and value 0 at wheelSize -
    // m_margin.
    painter.translate(s, (s - 2 * m_margin) * (1.0 - m_color.valueF()) + m_margin);
    painter.drawRect(QRectF(0, 0, sliderWidth(), 4));
    painter.resetTransform();
}

void XColorPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, m_wheel);
    drawWheelDot(p);
    drawSliderBar(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawRect(0, 0, width() - 1, height() - 1);
    const double s = 0.12 * wheelSize();
    p.setBrush(m_color);
    p.drawRect(QRectF(s / 5, height() - s - s / 5, s, s));
}

double XColorPicker::sliderValue(int y) const
{
    // With wheelSize 200 and a margin of 10: y = 10 gives 1, y = 100 gives 0.5 and y = 190 gives
    // 0; points beyond give values outside 0..1.
    return 1.0 - static_cast<double>(y - m_margin) / (wheelSize() - 2 * m_margin);
}

QColor XColorPicker::colorForPoint(const QPoint &point) const
{
    if (!m_wheel.rect().contains(point)) {
        logWarn("XColorPicker::colorForPoint, img ! point:$, img-size:$", point, m_wheel.size());
        return QColor();
    }
    if (m_wheelDrag) {
        const double s = wheelSize();
        // Maps the wheel square to -1..1 with y pointing up: with s = 200, point (100, 100) is the
        // centre, radius 0, so saturation 0 (white).
        const double x = 2.0 * point.x() / s - 1.0;
        const double y = 1.0 - 2.0 * point.y() / s;
        const double radius = std::sqrt(x * x + y * y);
        // The wheel offset is taken off the angle, which is wrapped into 0..2π and scaled to a hue
        // of 0..1; points past the rim clamp to full saturation, and value is kept.
        double angle = std::atan2(y, x) - kWheelTurnRadians;
        if (angle < 0.0)
            angle += kFullTurn;
        return QColor::fromHsvF(angle / kFullTurn, std::min(radius, 1.0), m_color.valueF(), 1.0);
    }
    if (m_sliderDrag) {
        const double v = sliderValue(point.y());
        // Outside 0..1 the point lies above or below the slider and gives no colour; a valid
        // result keeps hue and saturation.
        if (v >= 0.0 && v <= 1.0)
            return QColor::fromHsvF(m_color.hsvHueF(), m_color.hsvSaturationF(), v, 1.0);
    }
    return QColor();
}

bool XColorPicker::checkIfSaturationForPointIsGood(const QPoint &point) const
{
    if (!m_sliderDrag)
        return false;
    const double v = sliderValue(point.y());
    return v >= 0.0 && v <= 1.0;
}

void XColorPicker::onPress(const XMouseEvent &e)
{
    m_lastPos = e.pos();
    // A modified press starts no drag.
    if (e.isControl() || e.isShift()) {
        logTest("XColorPicker::XColorPicker, mouse press special !");
        return;
    }
    if (m_wheelRegion.contains(m_lastPos)) {
        m_wheelDrag = true;
        m_sliderDrag = false;
    } else if (m_sliderRegion.contains(m_lastPos)) {
        m_wheelDrag = false;
        m_sliderDrag = true;
    } else {
        return;
    }
    const QColor c = colorForPoint(m_lastPos);
    // A point without a colour leaves the colour and the listeners alone.
    if (c.isValid())
        setColor(c);
}

void XColorPicker::onDrag(const XMouseEvent &e)
{
    if (e.isControl() || e.isShift()) {
        logTest("XColorPicker::XColorPicker, mouse drag special !");
        const QColor screen = XTools::grabScreenColor(e.posGlobal());
        logTest("colScreen:$", XTools::colorAsString(screen));
        if (screen.isValid())
            setColor(screen);
        return;
    }
    m_lastPos = e.pos();
    // A wheel drag updates only inside the wheel circle; a slider drag only needs its value in
    // range, so the pointer may leave the slider sideways.
    if ((m_wheelRegion.contains(m_lastPos) && m_wheelDrag)
        || (m_sliderDrag && checkIfSaturationForPointIsGood(m_lastPos))) {
        const QColor c = colorForPoint(m_lastPos);
        if (c.isValid())
            setColor(c);
    }
}

void XColorPicker::onRelease()
{
    m_wheelDrag = false;
    m_sliderDrag = false;
}

} // namespace qel
