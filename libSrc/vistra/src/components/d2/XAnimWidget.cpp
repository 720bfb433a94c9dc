/*
 * Widget that counts frames on every paint. While animation is on, it paints each frame through
 * paintAnim, plus an optional frames-per-second box.
 */
#include "qel/vistra/XAnimWidget.h"

#include "qel/vistra/XPainter.h"

namespace qel {

XAnimWidget::XAnimWidget() = default;

XAnimWidget::~XAnimWidget() = default;

void XAnimWidget::paintAnim(XPainter &painter) { painter.fillRect(QRect(0, 0, width() - 1, height() - 1), Qt::white); }

void XAnimWidget::paintFPS(XPainter &painter)
{
    painter.setPen(Qt::yellow);
    const QRect box(50, 30, 210, 30);
    painter.fillRect(box, QColor(0, 0, 0, 128));
    painter.drawRect(box);
    // Shows 0.0 unless measuring is on.
    const float rate = atomicFlagMeasureFPS ? fps.rate() : 0.0f;
    painter.drawText(QPointF(60.0, 50.0), QStringLiteral("FPS: ") + QString::number(static_cast<double>(rate), 'f', 1));
}

void XAnimWidget::paintEvent(QPaintEvent *)
{
    // Counted even while animation is off.
    fps.refresh();
    XPainter painter(this);
    if (atomicFlagAnimate) {
        paintAnim(painter);
        if (atomicFlagShowFPS)
            paintFPS(painter);
    }
}

} // namespace qel
