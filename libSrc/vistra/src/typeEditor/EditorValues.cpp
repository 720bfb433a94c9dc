/*
 * Converts the editors' value types to and from comma-separated text. typeAsString and
 * realAsString write the text, and parseType reads it back. smartParse feeds a line edit's text
 * through parseType and logs a warning with the type's name on failure. Fixed-size types go
 * through readFixed, which needs exactly their count of pieces. GuiArray parsing takes any number
 * of pieces through readArray. Both walk the text with forEachPiece and convert each piece with
 * the convertPiece overload for the field's type.
 */
#include "qel/vistra/EditorValues.h"

#include "qel/Logger.h"
#include "qel/XTypeSet.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QStringRef>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace qel {

namespace {

// Calls f with each non-empty piece between commas, in order, until f returns
// false; the pieces keep their blanks. False when f refused a piece.
template <typename F>
bool forEachPiece(const QString &text, F &&f)
{
    const int length = text.size();
    int start = 0;
    // The walk runs to start == length, so the piece after the last comma is still seen. Example:
    // "1,,2" gives "1", skips the empty middle piece, then gives "2". Empty text makes no calls
    // and returns true.
    while (start <= length) {
        int end = text.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = length;
        if (end > start && !f(text.midRef(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// One piece as a number of the field's type; reals must be finite.
bool convertPiece(const QStringRef &piece, int &out)
{
    bool ok = false;
    out = piece.toInt(&ok, 10);
    return ok;
}
bool convertPiece(const QStringRef &piece, unsigned int &out)
{
    bool ok = false;
    out = piece.toUInt(&ok, 10);
    return ok;
}
bool convertPiece(const QStringRef &piece, long long &out)
{
    bool ok = false;
    out = piece.toLongLong(&ok, 10);
    return ok;
}
bool convertPiece(const QStringRef &piece, unsigned long long &out)
{
    bool ok = false;
    out = piece.toULongLong(&ok, 10);
    return ok;
}
bool convertPiece(const QStringRef &piece, float &out)
{
    // A conversion that reports success but yields an infinite or NaN value still counts as a
    // failure.
    bool ok = false;
    out = piece.toFloat(&ok);
    return ok && std::isfinite(out);
}
bool convertPiece(const QStringRef &piece, double &out)
{
    bool ok = false;
    out = piece.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Exactly N pieces, each converted; `out` is only meaningful on success.
template <typename T, std::size_t N>
bool readFixed(const QString &text, std::array<T, N> &out)
{
    // Empty text fails at once, before any piece is converted.
    if (text.isEmpty())
        return false;
    std::size_t count = 0;
    const bool converted = forEachPiece(text, [&](const QStringRef &piece) {
        // A piece past N stops the walk, so "1,2,3" for a QPoint fails rather than dropping the 3.
        if (count >= N)
            return false;
        return convertPiece(piece, out[count++]);
    });
    // Too few pieces pass the walk but fail here. Example: "1" for a QPoint gives count 1 against
    // N = 2.
    return converted && count == N;
}

// Appends to `value` without clearing it first. On a bad piece, the elements before it stay
// appended. Empty text leaves the array as it was and returns true.
template <typename T>
bool readArray(const QString &text, GuiArray<T> &value)
{
    return forEachPiece(text, [&](const QStringRef &piece) {
        T element{};
        if (!convertPiece(piece, element))
            return false;
        value.append(element);
        return true;
    });
}

// Only these four spellings read as true. Anything else, such as "yes" or " true" with a leading
// blank, reads as false.
bool isTrueWord(const QString &text)
{
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("TRUE")
        || text == QLatin1String("True");
}

template <typename T>
QString joinReals(std::initializer_list<T> values)
{
    QString text;
    for (const T value : values) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += realAsString(value);
    }
    return text;
}

// Plain decimals with commas and no blanks: the form readFixed reads back.
QString joinInts(std::initializer_list<int> values)
{
    QString text;
    for (const int value : values) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(value);
    }
    return text;
}

template <typename T>
bool smartParseAny(const QLineEdit *edit, T &value, const QString &typeName)
{
    // A null edit reads as empty text. That fails every fixed-size parse but gives an empty
    // GuiArray and success.
    const QString text = edit ? edit->text() : QString();
    // Parsing into a fresh value leaves `value` untouched on failure, including any GuiArray
    // elements appended before a bad piece.
    T fresh{};
    if (!parseType(text, fresh)) {
        logWarn("::smartParse<$>, parsing problems with: '$'", typeName, text);
        return false;
    }
    value = std::move(fresh);
    return true;
}

} // namespace

// std::to_chars gives the shortest text that reads back as the same float. The fallback prints 9
// significant digits, enough for a float to round-trip.
QString realAsString(float value)
{
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return QString::number(double(value), 'g', 9);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString realAsString(double value)
{
    // Qt drops the sign of a negative zero.
    if (value == 0.0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString typeAsString(const QColor &value)
{
    // Colours with alpha below 255 are written as #AARRGGBB, opaque ones as #RRGGBB.
    return value.alpha() < 255 ? value.name(QColor::HexArgb) : value.name(QColor::HexRgb);
}

QString typeAsString(const QFont &value)
{
    // A font sized in pixels has no point size of its own; the one Qt derives
    // for it reads back, -1 would not.
    const int pointSize = value.pointSize() >= 0 ? value.pointSize() : QFontInfo(value).pointSize();
    // Weights above 57 are written as bold, and parseType reads bold back as weight 75, otherwise
    // 50. Example: a weight of 63 returns as 75, and 40 returns as 50. Any style other than normal
    // is written as italic.
    const bool bold = value.weight() > 57;
    const bool italic = value.style() != QFont::StyleNormal;
    return value.family() + QLatin1Char(',') + QString::number(pointSize) + QLatin1Char(',')
        + QLatin1String(bold ? "true" : "false") + QLatin1Char(',') + QLatin1String(italic ? "true" : "false");
}

QString typeAsString(const QTimeZone &value)
{
    return QString::fromUtf8(value.id());
}

QString typeAsString(const QMargins &value)
{
    return joinInts({value.left(), value.top(), value.right(), value.bottom()});
}

QString typeAsString(const QPoint &value)
{
    return joinInts({value.x(), value.y()});
}

QString typeAsString(const QSize &value)
{
    return joinInts({value.width(), value.height()});
}

// Example: left -2147483648 and right 2147483647 give a width of 4294967296, which an int could
// not hold.
QString typeAsString(const QRect &value)
{
    // QRect's own width and height overflow for edges far apart.
    const qint64 width = qint64(value.right()) - value.left() + 1;
    const qint64 height = qint64(value.bottom()) - value.top() + 1;
    // Written as x,y,width,height, the order parseType(QRect) reads.
    return joinInts({value.x(), value.y()}) + QLatin1Char(',') + QString::number(width) + QLatin1Char(',')
        + QString::number(height);
}

QString typeAsString(const QPointF &value)
{
    return joinReals({value.x(), value.y()});
}

QString typeAsString(const QSizeF &value)
{
    return joinReals({value.width(), value.height()});
}

QString typeAsString(const QRectF &value)
{
    return joinReals({value.x(), value.y(), value.width(), value.height()});
}

QString typeAsString(const Vector2 &value)
{
    return joinReals({value.getX(), value.getY()});
}

QString typeAsString(const Vector3 &value)
{
    return joinReals({value.getX(), value.getY(), value.getZ()});
}

QString typeAsString(const Vector4 &value)
{
    return joinReals({value.getX(), value.getY(), value.getZ(), value.getW()});
}

bool parseType(const QString &text, QFont &value)
{
    if (text.isEmpty())
        return false;
    // A font needs exactly four pieces: family, point size, bold and italic.
    std::array<QStringRef, 4> pieces;
    std::size_t count = 0;
    const bool fits = forEachPiece(text, [&](const QStringRef &piece) {
        if (count >= pieces.size())
            return false;
        pieces[count++] = piece;
        return true;
    });
    if (!fits || count != pieces.size())
        return false;
    bool ok = false;
    const unsigned size = pieces[1].toUInt(&ok, 10);
    if (!ok) {
        logWarn("::parseType, cannot parse<uint> this '$', line is '$'", pieces[1].toString(), text);
        return false;
    }
    // Sizes above 96 are refused with a warning. Negative text already failed toUInt.
    if (size > 96) {
        logWarn("::parseType, size: $ is too big. maximum is:$", size, 96);
        return false;
    }
    // The bold and italic pieces are not trimmed, so "Arial,12, true,false" reads as not bold.
    const bool bold = isTrueWord(pieces[2].toString());
    const bool italic = isTrueWord(pieces[3].toString());
    // Only the family is trimmed before the font is built.
    value = QFont(pieces[0].trimmed().toString(), int(size), bold ? 75 : 50, italic);
    return true;
}

bool parseType(const QString &text, QMargins &value)
{
    std::array<int, 4> v{};
    if (!readFixed(text, v))
        return false;
    value = QMargins(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseType(const QString &text, QPoint &value)
{
    std::array<int, 2> v{};
    if (!readFixed(text, v))
        return false;
    value = QPoint(v[0], v[1]);
    return true;
}

bool parseType(const QString &text, QSize &value)
{
    std::array<int, 2> v{};
    if (!readFixed(text, v))
        return false;
    value = QSize(v[0], v[1]);
    return true;
}

bool parseType(const QString &text, QRect &value)
{
    std::array<int, 4> v{};
    if (!readFixed(text, v))
        return false;
    // The right and bottom edges (origin + size - 1) must be ints as well.
    const qint64 right = qint64(v[0]) + v[2] - 1;
    const qint64 bottom = qint64(v[1]) + v[3] - 1;
    if (right < INT_MIN || right > INT_MAX || bottom < INT_MIN || bottom > INT_MAX)
        return false;
    // Building from corners keeps width 0 valid: right becomes x - 1, matching typeAsString's
    // right - left + 1.
    value = QRect(QPoint(v[0], v[1]), QPoint(int(right), int(bottom)));
    return true;
}

bool parseType(const QString &text, QPointF &value)
{
    std::array<double, 2> v{};
    if (!readFixed(text, v))
        return false;
    value = QPointF(v[0], v[1]);
    return true;
}

bool parseType(const QString &text, QSizeF &value)
{
    std::array<double, 2> v{};
    if (!readFixed(text, v))
        return false;
    value = QSizeF(v[0], v[1]);
    return true;
}

bool parseType(const QString &text, QRectF &value)
{
    std::array<double, 4> v{};
    if (!readFixed(text, v))
        return false;
    value = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseType(const QString &text, Vector2 &value)
{
    // The vectors read floats, so a component that does not fit a float fails the whole parse,
    // unlike the double-based QPointF, QSizeF and QRectF.
    std::array<float, 2> v{};
    if (!readFixed(text, v))
        return false;
    value = Vector2(v[0], v[1]);
    return true;
}

bool parseType(const QString &text, Vector3 &value)
{
    std::array<float, 3> v{};
    if (!readFixed(text, v))
        return false;
    value = Vector3(v[0], v[1], v[2]);
    return true;
}

bool parseType(const QString &text, Vector4 &value)
{
    std::array<float, 4> v{};
    if (!readFixed(text, v))
        return false;
    value = Vector4(v[0], v[1], v[2], v[3]);
    return true;
}

// These append to the array passed in. Through smartParse that array is a fresh one, so the target
// is replaced only on success.
bool parseType(const QString &text, GuiArray<int> &value) { return readArray(text, value); }
bool parseType(const QString &text, GuiArray<unsigned int> &value) { return readArray(text, value); }
bool parseType(const QString &text, GuiArray<long long> &value) { return readArray(text, value); }
bool parseType(const QString &text, GuiArray<unsigned long long> &value) { return readArray(text, value); }
bool parseType(const QString &text, GuiArray<float> &value) { return readArray(text, value); }
bool parseType(const QString &text, GuiArray<double> &value) { return readArray(text, value); }

bool smartParse(const QLineEdit *edit, QMargins &value) { return smartParseAny(edit, value, XTypeSet::str_QMargins); }
bool smartParse(const QLineEdit *edit, QPoint &value) { return smartParseAny(edit, value, XTypeSet::str_QPoint); }
bool smartParse(const QLineEdit *edit, QPointF &value) { return smartParseAny(edit, value, XTypeSet::str_QPointF); }
bool smartParse(const QLineEdit *edit, QRect &value) { return smartParseAny(edit, value, XTypeSet::str_QRect); }
bool smartParse(const QLineEdit *edit, QRectF &value) { return smartParseAny(edit, value, XTypeSet::str_QRectF); }
bool smartParse(const QLineEdit *edit, QSize &value) { return smartParseAny(edit, value, XTypeSet::str_QSize); }
bool smartParse(const QLineEdit *edit, QSizeF &value) { return smartParseAny(edit, value, XTypeSet::str_QSizeF); }
bool smartParse(const QLineEdit *edit, Vector2 &value) { return smartParseAny(edit, value, XTypeSet::str_Vector2); }
bool smartParse(const QLineEdit *edit, Vector3 &value) { return smartParseAny(edit, value, XTypeSet::str_Vector3); }
bool smartParse(const QLineEdit *edit, Vector4 &value) { return smartParseAny(edit, value, XTypeSet::str_Vector4); }
bool smartParse(const QLineEdit *edit, GuiArray<int> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<int>"));
}
bool smartParse(const QLineEdit *edit, GuiArray<unsigned int> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<unsigned int>"));
}
bool smartParse(const QLineEdit *edit, GuiArray<long long> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<long long>"));
}
bool smartParse(const QLineEdit *edit, GuiArray<unsigned long long> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<unsigned long long>"));
}
bool smartParse(const QLineEdit *edit, GuiArray<float> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<float>"));
}
bool smartParse(const QLineEdit *edit, GuiArray<double> &value)
{
    return smartParseAny(edit, value, QStringLiteral("GuiArray<double>"));
}

} // namespace qel
