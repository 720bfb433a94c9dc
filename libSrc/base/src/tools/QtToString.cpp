/*
 * Turns Qt value types, and the library's Res, into short texts for logs. Geometry types become
 * comma-joined numbers, and dates and times use fixed formats. QVariant dispatches on its type id
 * to the matching overload, and falls back to a warning and a marker text. asString and fromString
 * convert byte arrays to and from lists of decimal byte values.
 */
#include "qel/QtToString.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Res.h"
#include "qel/StringTools.h"
#include "qel/xformat.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLine>
#include <QLineF>
#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QStringRef>
#include <QTime>
#include <QUrl>
#include <QVariant>

namespace qel {
namespace qt {

namespace {

// Dates print year/month/day with a four-digit year; times print hours:minutes:seconds with
// milliseconds after a comma.
const char *const kDateFormat = "yyyy/MM/dd";
const char *const kTimeFormat = "hh:mm:ss,zzz";

// The values are joined by bare commas with no spaces, so a point at 3,4 prints "3,4".
template <typename T> QString joined4(T a, T b, T c, T d) { return xformat("$,$,$,$", a, b, c, d); }
template <typename T> QString joined2(T a, T b) { return xformat("$,$", a, b); }

} // namespace

// Decodes UTF-8 only up to the first zero byte; an array without a zero is decoded whole.
QString toString(const QByteArray &value)
{
    const int zero = value.indexOf('\0');
    return QString::fromUtf8(value.constData(), zero < 0 ? value.size() : zero);
}

QString toString(const QDate &value) { return value.toString(QLatin1String(kDateFormat)); }

// The one-argument form always includes the time of day.
QString toString(const QDateTime &value) { return toString(value, true); }

QString toString(const QDateTime &value, bool withTime)
{
    if (withTime)
        return value.toString(QLatin1String(kDateFormat) + QLatin1Char(' ') + QLatin1String(kTimeFormat));
    return value.toString(QLatin1String(kDateFormat));
}

QString toString(const QTime &value) { return value.toString(QLatin1String(kTimeFormat)); }

QString toString(const QDir &value) { return value.absolutePath(); }

QString toString(const QFileInfo &value)
{
    if (!value.fileName().isEmpty()) {
        if (value.isDir())
            return QLatin1Char('[') + value.absoluteFilePath() + QLatin1Char(']');
        return value.absoluteFilePath() + QStringLiteral(", sz:") + formatBytes(double(value.size()));
    }
    const int drive = drive_num_from_path(value);
    if (drive >= 0)
        return QStringLiteral("[%1:]").arg(QChar('A' + drive));
    // The root of the tree stands where a drive would.
    if (value.absoluteFilePath() == QLatin1String("/"))
        return QStringLiteral("[/]");
    return QStringLiteral("fi ??? <") + value.absoluteFilePath() + QLatin1Char('>');
}

// Rectangles print as left,top,width,height, whereas to_string_rect_as_coord prints
// left,top,left+width,top+height. So QRect(10,20,30,40) gives "10,20,30,40" here and "10,20,40,60"
// there.
QString toString(const QRect &value) { return joined4(value.left(), value.top(), value.width(), value.height()); }
QString toString(const QRectF &value) { return joined4(value.x(), value.y(), value.width(), value.height()); }

QString to_string_rect_as_coord(const QRect &value)
{
    return joined4(value.left(), value.top(), value.left() + value.width(), value.top() + value.height());
}

QString to_string_rect_as_coord(const QRectF &value)
{
    return joined4(value.x(), value.y(), value.x() + value.width(), value.y() + value.height());
}

QString toString(const QMargins &value) { return joined4(value.left(), value.top(), value.right(), value.bottom()); }
QString toString(const QMarginsF &value) { return joined4(value.left(), value.top(), value.right(), value.bottom()); }
QString toString(const QPoint &value) { return joined2(value.x(), value.y()); }
QString toString(const QPointF &value) { return joined2(value.x(), value.y()); }
QString toString(const QSize &value) { return joined2(value.width(), value.height()); }
QString toString(const QSizeF &value) { return joined2(value.width(), value.height()); }

QString toString(const Res &value) { return joined2(value.width, value.height); }

// A null reference prints "{nullptr}", so it can be told apart from an empty one, which prints as
// nothing.
QString toString(const QStringRef &value)
{
    if (value.isNull())
        return QStringLiteral("{nullptr}");
    return value.toString();
}

// Without the password: these texts go into logs.
QString toString(const QUrl &value) { return value.toString(QUrl::RemovePassword); }

// A null variant prints "{nullptr}". Otherwise the stored type id picks the printer, and bools
// print as words.
QString toString(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("{nullptr}");
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::UInt:
        return QString::number(value.toUInt());
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return xformat("$", value.toDouble());
    case QMetaType::Float:
        return xformat("$", value.toFloat());
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QRect:
        return toString(value.value<QRect>());
    case QMetaType::QRectF:
        return toString(value.value<QRectF>());
    case QMetaType::QSize:
        return toString(value.value<QSize>());
    case QMetaType::QSizeF:
        return toString(value.value<QSizeF>());
    // Lines have no overload of their own, so their two end points print inline as x1,y1,x2,y2.
    case QMetaType::QLine: {
        const QLine line = value.value<QLine>();
        return joined4(line.x1(), line.y1(), line.x2(), line.y2());
    }
    case QMetaType::QLineF: {
        const QLineF line = value.value<QLineF>();
        return joined4(line.x1(), line.y1(), line.x2(), line.y2());
    }
    case QMetaType::QPoint:
        return toString(value.value<QPoint>());
    case QMetaType::QPointF:
        return toString(value.value<QPointF>());
    default:
        break;
    }
    // Every type not listed above ends here: a warning names the type, or "nullptr" when Qt has no
    // name for it, and the caller gets a fixed marker text.
    const char *typeName = value.typeName();
    logWarn("::variantToString, type '$' actually not supported !", typeName ? typeName : "nullptr");
    return QStringLiteral("QVARIANT-TYPE-NOT-SUPPORTED");
}

// Names more types than toString can print, such as polygons and vectors. Any other type gives
// "unknown type:" followed by its numeric id.
QString variantTypeAsString(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool: return QStringLiteral("bool");
    case QMetaType::Int: return QStringLiteral("int");
    case QMetaType::UInt: return QStringLiteral("uint");
    case QMetaType::LongLong: return QStringLiteral("longlong");
    case QMetaType::ULongLong: return QStringLiteral("ulonglong");
    case QMetaType::Double: return QStringLiteral("double");
    case QMetaType::QChar: return QStringLiteral("char");
    case QMetaType::QString: return QStringLiteral("string");
    case QMetaType::QRect: return QStringLiteral("rect");
    case QMetaType::QRectF: return QStringLiteral("rectF");
    case QMetaType::QSize: return QStringLiteral("size");
    case QMetaType::QSizeF: return QStringLiteral("sizeF");
    case QMetaType::QLine: return QStringLiteral("line");
    case QMetaType::QLineF: return QStringLiteral("lineF");
    case QMetaType::QPoint: return QStringLiteral("point");
    case QMetaType::QPointF: return QStringLiteral("pointF");
    case QMetaType::Float: return QStringLiteral("float");
    case QMetaType::QPolygon: return QStringLiteral("polygon");
    case QMetaType::QVector2D: return QStringLiteral("vector2D");
    case QMetaType::QVector3D: return QStringLiteral("vector3D");
    case QMetaType::QVector4D: return QStringLiteral("vector4D");
    case QMetaType::QPolygonF: return QStringLiteral("polygonF");
    default: return xformat("unknown type:$", value.userType());
    }
}

// Each byte prints as an unsigned decimal, joined by ", ", so the bytes 0x01 and 0xFF give "1,
// 255". The reserve of five characters per byte covers three digits plus the separator.
QString asString(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 5);
    for (int i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += QString::number(static_cast<unsigned char>(bytes.at(i)));
    }
    return out;
}

// Reverses asString. Commas and spaces, in any run, separate tokens. Each token is parsed as an
// integer and only its low eight bits are kept, so "1, 255, 256, -1" gives 1, 255, 0, 255. A token
// that is not a number stores a zero byte rather than being skipped.
QByteArray fromString(const QString &text)
{
    QByteArray bytes;
    int i = 0;
    const int n = text.length();
    auto isDelimiter = [](QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(' '); };
    while (i < n) {
        while (i < n && isDelimiter(text.at(i)))
            ++i;
        const int start = i;
        while (i < n && !isDelimiter(text.at(i)))
            ++i;
        if (i > start) {
            bool ok = false;
            const qlonglong number = text.midRef(start, i - start).toLongLong(&ok);
            bytes.append(static_cast<char>(ok ? (number & 0xFF) : 0));
        }
    }
    return bytes;
}

} // namespace qt
} // namespace qel
