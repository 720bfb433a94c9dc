#pragma once

// Text forms of the editors' value types and their readers: comma lists for
// the Qt geometry types, the vectors and the number arrays, and the colour,
// font and time-zone forms. Pieces are split at commas only; empty pieces are
// dropped, blanks around a number are taken. Numbers use the C locale whatever
// the process locale is. Reals are written as the shortest text that reads
// back to the same value in the field's own precision. GUI thread, no state.

#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/vistra/GuiArray.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTimeZone>

class QLineEdit;

namespace qel {

// Shortest round-trip texts of one real ("0.1", "3333.33", "1e-07").
VISTRA_EXPORT QString realAsString(float value);
VISTRA_EXPORT QString realAsString(double value);

// "#rrggbb", or "#aarrggbb" when the colour is not opaque.
VISTRA_EXPORT QString typeAsString(const QColor &value);
// "family,pointSize,bold,italic"; a font sized in pixels gets the point size Qt derives for it.
VISTRA_EXPORT QString typeAsString(const QFont &value);
// The zone id.
VISTRA_EXPORT QString typeAsString(const QTimeZone &value);
VISTRA_EXPORT QString typeAsString(const QMargins &value);
VISTRA_EXPORT QString typeAsString(const QPoint &value);
VISTRA_EXPORT QString typeAsString(const QSize &value);
// x,y,width,height.
VISTRA_EXPORT QString typeAsString(const QRect &value);
VISTRA_EXPORT QString typeAsString(const QPointF &value);
VISTRA_EXPORT QString typeAsString(const QSizeF &value);
VISTRA_EXPORT QString typeAsString(const QRectF &value);
VISTRA_EXPORT QString typeAsString(const Vector2 &value);
VISTRA_EXPORT QString typeAsString(const Vector3 &value);
VISTRA_EXPORT QString typeAsString(const Vector4 &value);
template <typename T>
QString typeAsString(const GuiArray<T> &value)
{
    return value.valuesAsString();
}

// Fixed-size values are written only when the whole text reads; a font is
// left unchanged on any failure (the size warnings are logged). An array
// gets the elements appended up to the first bad one. Non-finite reals fail.
VISTRA_EXPORT bool parseType(const QString &text, QFont &value);
VISTRA_EXPORT bool parseType(const QString &text, QMargins &value);
VISTRA_EXPORT bool parseType(const QString &text, QPoint &value);
VISTRA_EXPORT bool parseType(const QString &text, QSize &value);
VISTRA_EXPORT bool parseType(const QString &text, QRect &value);
VISTRA_EXPORT bool parseType(const QString &text, QPointF &value);
VISTRA_EXPORT bool parseType(const QString &text, QSizeF &value);
VISTRA_EXPORT bool parseType(const QString &text, QRectF &value);
VISTRA_EXPORT bool parseType(const QString &text, Vector2 &value);
VISTRA_EXPORT bool parseType(const QString &text, Vector3 &value);
VISTRA_EXPORT bool parseType(const QString &text, Vector4 &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<int> &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<unsigned int> &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<long long> &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<unsigned long long> &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<float> &value);
VISTRA_EXPORT bool parseType(const QString &text, GuiArray<double> &value);

// Reads the line edit's untrimmed text into a fresh value and replaces
// `value` with it on success; otherwise logs one warning and leaves it.
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QMargins &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QPoint &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QPointF &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QRect &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QRectF &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QSize &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, QSizeF &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, Vector2 &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, Vector3 &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, Vector4 &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<int> &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<unsigned int> &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<long long> &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<unsigned long long> &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<float> &value);
VISTRA_EXPORT bool smartParse(const QLineEdit *edit, GuiArray<double> &value);

} // namespace qel
