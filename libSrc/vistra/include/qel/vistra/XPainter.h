#pragma once

#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace qel {

// The painter every painted framework component draws with. Each primitive
// saves the painter state and restores it, so pen and brush stay as they were.
class VISTRA_EXPORT XPainter : public QPainter
{
public:
    explicit XPainter(QPaintDevice *device) : QPainter(device) {}

    // Outline in the colour with Qt's default pen width, filled by the current brush.
    void drawCircle(const QPointF &centre, double radius, const QColor &colour);
    // The text's baseline starts at (x, y).
    void drawString(double x, double y, const QString &text);
    void drawXLine(double x1, double y1, double x2, double y2, double width, const QColor &colour,
        Qt::PenStyle style);
    void drawXLine(const QPointF &p1, const QPointF &p2, double width, const QColor &colour, Qt::PenStyle style);
    // Outline with such a pen, filled by the current brush.
    void drawXRect(const QRectF &rect, double width, const QColor &colour, Qt::PenStyle style);
    void fillCircle(const QPointF &centre, double radius, const QColor &penColour, double penWidth,
        const QColor &fillColour);
    void setAntiAlias(bool on) { setRenderHint(QPainter::Antialiasing, on); }
};

} // namespace qel
