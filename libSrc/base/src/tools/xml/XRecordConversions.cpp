// The members of XRecord that keep composite values (float lists, byte data,
// base64 texts, memory blocks, string lists, choice lists, geometry values)
// in one text attribute.

#include "qel/XRecord.h"

#include "qel/Logger.h"
#include "qel/String64.h"
#include "qel/StringTools.h"
#include "qel/Tokenizer.h"
#include "qel/XByteArray.h"
#include "qel/XMem.h"

#include <vector>

namespace qel {

// These are the getters' defaults. QSIZE_DEFAULT and QSIZE_F_DEFAULT use (-1, -1), which Qt treats
// as an invalid size.
const QRect XRecord::QRECT_DEFAULT;
const QPoint XRecord::QPOINT_DEFAULT(0, 0);
const QSize XRecord::QSIZE_DEFAULT(-1, -1);
const QMargins XRecord::QMARGINS_DEFAULT(0, 0, 0, 0);
const QRectF XRecord::QRECT_F_DEFAULT(0, 0, 0, 0);
const QPointF XRecord::QPOINT_F_DEFAULT(0, 0);
const QSizeF XRecord::QSIZE_F_DEFAULT(-1, -1);
const Res XRecord::RES_DEFAULT(0, 0);

namespace {

QString fixed(double value)
{
    // Six decimals, without the locale grouping of QLocale::toString. For example, 0.5 becomes
    // "0.500000".
    return QString::number(value, 'f', 6);
}

QStringList splitPieces(const QString &value, const char *delimiters)
{
    QStringList pieces;
    // Delimiters are not returned as pieces.
    Tokenizer tokens(value, QLatin1String(delimiters));
    while (tokens.hasMoreToken())
        pieces.append(tokens.nextToken());
    return pieces;
}

qint32 toInt32(const QString &piece)
{
    bool ok = false;
    const qint32 value = piece.toInt(&ok, 10);
    return ok ? value : 0;
}

qint32 toInt64Low32(const QString &piece)
{
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok, 10);
    // Parses 64 bits and keeps the low 32: "4294967297" gives 1 and "-1" gives -1. Unparseable
    // text gives 0.
    return ok ? qint32(quint32(quint64(value))) : 0;
}

double toFloatOrOne(const QString &piece)
{
    bool ok = false;
    const float value = piece.toFloat(&ok);
    // Parsed as float, so precision beyond float is lost. A bad piece gives 1.0, so "x,2" reads as
    // (1, 2).
    return ok ? double(value) : 1.0;
}

// The geometry getters' common step: the pieces when there are exactly `count`.
bool geometryPieces(const XRecord &record, const QString &key, int count, QStringList &pieces)
{
    if (!record.hasAttribute(key))
        return false;
    // Commas and blanks both separate, so "3,4" and "3, 4" each give two pieces.
    pieces = splitPieces(record.getString(key), ", ");
    return pieces.size() == count;
}

} // namespace

void XRecord::setArrayFloat(const QString &key, const float *values, int count)
{
    // A null array logs an error and stores nothing. A count of 0 or less stores an empty string.
    if (!values) {
        logError("XRecord::setArrayFloat, ar == nullptr");
        return;
    }
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces.append(fixed(double(values[i])));
    setString(key, pieces.join(QLatin1Char(',')));
}

bool XRecord::getArrayFloat(const QString &key, float *values, int count) const
{
    // Returns true whenever the key exists, even if no piece parsed.
    if (!values || !hasAttribute(key))
        return false;
    const QStringList pieces = splitPieces(getString(key), ", \t");
    if (pieces.size() > count)
        logWarn("XRecord::getArrayFloat, too many tokens, expected $ but we have $, truncate....", count, pieces.size());
    else if (pieces.size() < count)
        logWarn("XRecord::getArrayFloat, too less tokens, expected $ but we have $, fill up with '0' ", count,
            pieces.size());
    // Extra pieces are ignored, and missing or unparseable ones become 0. For example, "1,x" with
    // count 3 gives {1, 0, 0}.
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const float value = i < pieces.size() ? pieces.at(i).toFloat(&ok) : 0.0f;
        values[i] = ok ? value : 0.0f;
    }
    return true;
}

QStringList XRecord::getArrayString(const QString &key) const
{
    // An absent key reads as an empty string, which the tokenizer splits.
    QStringList pieces = splitPieces(getString(key, QString()), ", \t");
    for (QString &piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

bool XRecord::hasArray(const QString &key) const
{
    // True for any comma in the value, whatever it holds: "1,2" is true and "1" is false.
    return getString(key, QString()).contains(QLatin1Char(','));
}

void XRecord::setQByteArray(const QString &key, const QByteArray &bytes)
{
    // Each byte becomes its decimal value 0–255, joined with ", ", and that text is stored
    // base64-encoded. For example, {0x01, 0xFF} becomes "1, 255" before encoding.
    QStringList numbers;
    numbers.reserve(bytes.size());
    for (const char byte : bytes)
        numbers.append(QString::number(quint8(byte)));
    setBase64String(key, numbers.join(QStringLiteral(", ")));
}

QByteArray XRecord::getQByteArray(const QString &key) const
{
    QByteArray bytes;
    const QString decoded = getBase64String(key, QString());
    // An absent key or empty text gives an empty array.
    if (decoded.isEmpty())
        return bytes;
    for (const QString &piece : splitPieces(decoded, ", "))
        bytes.append(char(quint8(toInt32(piece) & 0xFF)));
    return bytes;
}

void XRecord::setBase64String(const QString &key, const QString &text)
{
    setString(key, base64_encode(text));
}

QString XRecord::getBase64String(const QString &key, const QString &defaultValue) const
{
    // The default applies only to an absent key. A present key is always decoded.
    return hasAttribute(key) ? base64_decode(getString(key)) : defaultValue;
}

void XRecord::setString64(const QString &key, const String64 &value)
{
    setString(key, value.toString());
}

void XRecord::setStringEnum(const QString &key, const StringEnum &value)
{
    setString(key, value.toString());
}

StringEnum XRecord::getStringEnum(const QString &key, const StringEnum &defaultValue) const
{
    if (!hasAttribute(key))
        return defaultValue;
    const QString value = getString(key);
    // At least two non-empty comma parts are required. For example, "a" warns and gives the
    // default, while "a,b" is taken.
    if (value.split(QLatin1Char(','), Qt::SkipEmptyParts).size() < 2) {
        logWarn("XRecord::getStringEnum, key:$, value:'$' ?", key, value);
        return defaultValue;
    }
    return StringEnum(value);
}

void XRecord::set_mem(const QString &key, const XMem &block)
{
    // An empty block reports itself and gives an empty array.
    const QByteArray bytes = block.createByteArray();
    // Base64 output is ASCII, so Latin-1 conversion keeps it exact.
    setString(key, QString::fromLatin1(bytes.toBase64()));
}

XMem XRecord::get_mem(const QString &key) const
{
    const QString value = getString(key, QString());
    // An absent key or empty text gives a default-constructed XMem.
    if (value.isEmpty())
        return XMem();
    return XMem(QByteArray::fromBase64(value.toLatin1()));
}

void XRecord::set_string_array(const QString &key, const QStringList &texts)
{
    XMem block;
    // The list is packed by XMem and stored as base64 through set_mem, so get_string_array is the
    // matching reader.
    block.set_string_array(std::vector<QString>(texts.cbegin(), texts.cend()));
    set_mem(key, block);
}

QStringList XRecord::get_string_array(const QString &key) const
{
    // An absent key gives an empty list without decoding.
    if (!hasAttribute(key))
        return QStringList();
    const std::vector<QString> texts = get_mem(key).get_string_array();
    return QStringList(texts.cbegin(), texts.cend());
}

void XRecord::setQPoint(const QString &key, const QPoint &value)
{
    // Written as "x,y" with no blank. The getter also accepts blanks.
    setString(key, QStringLiteral("%1,%2").arg(value.x()).arg(value.y()));
}

QPoint XRecord::getQPoint(const QString &key, const QPoint &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 2, pieces))
        return defaultValue;
    // Any count other than exactly two pieces gives the default. Each coordinate keeps the low 32
    // bits of a 64-bit parse.
    return QPoint(toInt64Low32(pieces.at(0)), toInt64Low32(pieces.at(1)));
}

void XRecord::setQSize(const QString &key, const QSize &value)
{
    setString(key, QStringLiteral("%1,%2").arg(value.width()).arg(value.height()));
}

QSize XRecord::getQSize(const QString &key, const QSize &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 2, pieces))
        return defaultValue;
    // Same rules as getQPoint, so "-1,-1" reads back as an invalid size.
    return QSize(toInt64Low32(pieces.at(0)), toInt64Low32(pieces.at(1)));
}

void XRecord::setQPointF(const QString &key, const QPointF &value)
{
    setString(key, fixed(value.x()) + QLatin1Char(',') + fixed(value.y()));
}

QPointF XRecord::getQPointF(const QString &key, const QPointF &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 2, pieces))
        return defaultValue;
    // A bad piece becomes 1.0, not 0, and values pass through float precision.
    return QPointF(toFloatOrOne(pieces.at(0)), toFloatOrOne(pieces.at(1)));
}

void XRecord::setQSizeF(const QString &key, const QSizeF &value)
{
    setString(key, fixed(value.width()) + QLatin1Char(',') + fixed(value.height()));
}

QSizeF XRecord::getQSizeF(const QString &key, const QSizeF &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 2, pieces))
        return defaultValue;
    // Values pass through float precision, so double detail beyond float is lost on reading.
    return QSizeF(toFloatOrOne(pieces.at(0)), toFloatOrOne(pieces.at(1)));
}

void XRecord::setQRect(const QString &key, const QRect &value)
{
    setString(key, QStringLiteral("%1,%2,%3,%4").arg(value.x()).arg(value.y()).arg(value.width()).arg(value.height()));
}

QRect XRecord::getQRect(const QString &key, const QRect &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 4, pieces))
        return defaultValue;
    // Unlike getQPoint, each piece must fit in 32 bits. For example, "4294967297" becomes 0 rather
    // than wrapping.
    return QRect(toInt32(pieces.at(0)), toInt32(pieces.at(1)), toInt32(pieces.at(2)), toInt32(pieces.at(3)));
}

void XRecord::setQRectF(const QString &key, const QRectF &value)
{
    setString(key, QStringList{fixed(value.x()), fixed(value.y()), fixed(value.width()), fixed(value.height())}.join(
                       QLatin1Char(',')));
}

QRectF XRecord::getQRectF(const QString &key, const QRectF &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 4, pieces))
        return defaultValue;
    // Needs exactly four pieces. Each is read at float precision with 1.0 for a bad piece.
    return QRectF(toFloatOrOne(pieces.at(0)), toFloatOrOne(pieces.at(1)), toFloatOrOne(pieces.at(2)),
        toFloatOrOne(pieces.at(3)));
}

void XRecord::setQMargins(const QString &key, const QMargins &value)
{
    // The order is left, top, right, bottom, matching the getter.
    setString(key,
        QStringLiteral("%1,%2,%3,%4").arg(value.left()).arg(value.top()).arg(value.right()).arg(value.bottom()));
}

QMargins XRecord::getQMargins(const QString &key, const QMargins &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 4, pieces))
        return defaultValue;
    // Each piece must fit in 32 bits, otherwise it becomes 0.
    return QMargins(toInt32(pieces.at(0)), toInt32(pieces.at(1)), toInt32(pieces.at(2)), toInt32(pieces.at(3)));
}

void XRecord::setRes(const QString &key, const Res &value)
{
    setString(key, QStringLiteral("%1,%2").arg(value.width).arg(value.height));
}

Res XRecord::getRes(const QString &key, const Res &defaultValue) const
{
    QStringList pieces;
    if (!geometryPieces(*this, key, 2, pieces))
        return defaultValue;
    bool ok = false;
    // The same `ok` flag is reused for the height. An unparseable piece, such as "abc", becomes 0.
    const quint32 width = pieces.at(0).toUInt(&ok, 10);
    const quint32 w = ok ? width : 0;
    const quint32 height = pieces.at(1).toUInt(&ok, 10);
    return Res(w, ok ? height : 0);
}

} // namespace qel
