/*
 * Extends QPainter with shortcuts for circles, text and lines or frames of a given width and
 * colour. Each shortcut that changes the pen or brush wraps the change in save and restore, so the
 * painter's state after the call is the same as before.
 */
#include "qel/vistra/XPainter.h"

#include <QPen>

namespace qel {

namespace {
// Square cap and bevel join: lines and frames end exactly at their points.
QPen linePen(double width, const QColor &colour, Qt::PenStyle style)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::BevelJoin);
}
} // namespace

// Only the pen is set, so the fill follows whatever brush the caller has set.
void XPainter::drawCircle(const QPointF &centre, double radius, const QColor &colour)
{
    save();
    setPen(QPen(colour));
    drawEllipse(centre, radius, radius);
    restore();
}

// The point is the left end of the text baseline, as in QPainter::drawText.
void XPainter::drawString(double x, double y, const QString &text) { drawText(QPointF(x, y), text); }

void XPainter::drawXLine(double x1, double y1, double x2, double y2, double width, const QColor &colour,
    Qt::PenStyle style)
{
    // Joins the coordinates into points for the overload below.
    drawXLine(QPointF(x1, y1), QPointF(x2, y2), width, colour, style);
}

void XPainter::drawXLine(const QPointF &p1, const QPointF &p2, double width, const QColor &colour, Qt::PenStyle style)
{
    save();
    setPen(linePen(width, colour, style));
    drawLine(p1, p2);
    restore();
}

// Uses the same square-capped, bevel-joined pen as drawXLine.
void XPainter::drawXRect(const QRectF &rect, double width, const QColor &colour, Qt::PenStyle style)
{
    save();
    setPen(linePen(width, colour, style));
    drawRect(rect);
    restore();
}

void XPainter::fillCircle(const QPointF &centre, double radius, const QColor &penColour, double penWidth,
    const QColor &fillColour)
{
    save();
    // The outline uses penWidth in penColour and the inside uses fillColour.
    setPen(QPen(QBrush(penColour), penWidth, Qt::SolidLine));
    setBrush(QBrush(fillColour));
    drawEllipse(centre, radius, radius);
    restore();
}

} // namespace qel
