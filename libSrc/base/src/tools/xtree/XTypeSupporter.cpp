/*
 * Writes XVal values to an XDataStream, reads them back, and turns them into text, choosing the
 * handling by type name. Each path first asks the XFunctionMapper singleton for a function
 * registered under that name. Only when none exists does it fall back to built-in handling of
 * trees, links, and arrays of trees or links. Writing an array puts its element type and count
 * ahead of the elements; readVal reads that head back before readArray creates the array and fills
 * it in place. canWrite and expectedCategory classify a type or value with a similar order of
 * tests, without touching a stream.
 */
#include "qel/XTypeSupporter.h"

#include "XSimpleTypes_p.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XDataStream.h"
#include "qel/XError.h"
#include "qel/XFunctionMapper.h"
#include "qel/XTree.h"

#include <QStringList>

#include <limits>

namespace qel {

namespace {

// "[count] = HEX{..} " (and "DEC{..} ") of the leading and trailing bytes of
// an 8-bit array.
QString byteDump(const XTreeArray &array, std::uint64_t head, std::uint64_t tail, bool decimal)
{
    const auto *p = static_cast<const unsigned char *>(array.getArray());
    // A null data pointer counts as zero bytes, so an array without storage dumps as "[0] = HEX{}
    // ".
    const std::uint64_t n = p ? array.size() : 0;
    QString hexPart;
    QString decPart;
    auto add = [&](std::uint64_t i) {
        // A blank is added only when the part doesn't already end in one, so no double blank
        // follows " .. ".
        if (!hexPart.isEmpty() && !hexPart.endsWith(QLatin1Char(' ')))
            hexPart += QLatin1Char(' ');
        if (!decPart.isEmpty() && !decPart.endsWith(QLatin1Char(' ')))
            decPart += QLatin1Char(' ');
        // Each byte becomes two upper-case hex digits and three decimal digits; for example, 10
        // gives "0A" and "010".
        hexPart += QStringLiteral("%1").arg(p[i], 2, 16, QLatin1Char('0')).toUpper();
        decPart += QStringLiteral("%1").arg(p[i], 3, 10, QLatin1Char('0'));
    };
    // With head 5, tail 5 and 20 bytes, bytes 0 to 4, " .. " and bytes 15 to 19 are shown; at 10
    // bytes or fewer every byte is listed.
    if (head + tail < n) {
        for (std::uint64_t i = 0; i < head; ++i)
            add(i);
        hexPart += QLatin1String(" .. ");
        decPart += QLatin1String(" .. ");
        for (std::uint64_t i = n - tail; i < n; ++i)
            add(i);
    } else {
        for (std::uint64_t i = 0; i < n; ++i)
            add(i);
    }
    if (!decimal)
        return xformat("[$] = HEX{$} ", n, hexPart);
    return xformat("[$] = HEX{$} DEC{$} ", format1000(std::int64_t(n)), hexPart, decPart);
}

// Bytes at least taken in a stream by one tree body and by one link url.
constexpr qint64 kMinTreeBody = 4;
constexpr qint64 kMinLongString = 8;
} // namespace

XTypeSupporter::XTypeSupporter()
    : NameAble(QStringLiteral("Standard"))
{
    // Touching the singleton here creates the registry no later than the first supporter, before
    // any lookup through it.
    XFunctionMapper::instance();
}

XTypeSupporter::XTypeSupporter(const XTypeSupporter &other) = default;
XTypeSupporter &XTypeSupporter::operator=(const XTypeSupporter &other) = default;
XTypeSupporter::~XTypeSupporter() = default;

const XTypeSupporter &XTypeSupporter::basicTypes()
{
    // A function-local static, built once on the first call and shared by every caller.
    static const XTypeSupporter standard;
    return standard;
}

bool XTypeSupporter::isRegistered(const QString &name) { return XFunctionMapper::instance().contains(name); }

const QString *XTypeSupporter::knownTypeName(const char *bytes, int size)
{
    static const QString *const names[] = {
        &XTypeSet::str_bool,    &XTypeSet::str_int8,    &XTypeSet::str_uint8,    &XTypeSet::str_int16,
        &XTypeSet::str_uint16,  &XTypeSet::str_int32,   &XTypeSet::str_uint32,   &XTypeSet::str_int64,
        &XTypeSet::str_uint64,  &XTypeSet::str_float,   &XTypeSet::str_double,   &XTypeSet::str_Vector2,
        &XTypeSet::str_Vector3, &XTypeSet::str_Vector4, &XTypeSet::str_Matrix2,  &XTypeSet::str_Matrix3,
        &XTypeSet::str_Matrix4, &XTypeSet::str_QString, &XTypeSet::str_XTree,    &XTypeSet::str_XTreeArray,
        &XTypeSet::str_XLink,   &XTypeSet::str_QPoint,  &XTypeSet::str_QPointF,  &XTypeSet::str_QSize,
        &XTypeSet::str_QSizeF,  &XTypeSet::str_QRect,   &XTypeSet::str_QRectF,   &XTypeSet::str_QMargins,
        &XTypeSet::str_QMarginsF};
    for (const QString *name : names) {
        // A name matches only when its length and every character code equal the bytes, each byte
        // read as unsigned; the result is the pointer to the stored name, or null.
        if (name->size() != size)
            continue;
        const QChar *c = name->constData();
        int i = 0;
        while (i < size && c[i].unicode() == static_cast<unsigned char>(bytes[i]))
            ++i;
        if (i == size)
            return name;
    }
    return nullptr;
}

std::uint8_t XTypeSupporter::expectedCategory(const QString &type) const
{
    // A registered name counts as SIMPLE before any other test; 0 means that no category fits.
    if (isRegistered(type))
        return XObject::SIMPLE;
    if (isTreeType(type))
        return XObject::TREE;
    if (isLink(type))
        return XObject::LINK;
    if (type == XTreeArray::str_XTreeArray)
        return XObject::ARRAY;
    return 0;
}

bool XTypeSupporter::canWrite(const XVal &value) const
{
    if (!value.hasData())
        return false;
    const QString &type = value.getType();
    if (isRegistered(type))
        return value.isSimpleType();
    if (value.isTree())
        return isTreeType(type);
    if (isLink(type))
        return value.isLink();
    if (value.isArray()) {
        const auto *array = static_cast<const XTreeArray *>(value.object());
        const QString &element = array->type();
        // An array without an element type can be written only when it is empty, the one case
        // writeArray and readArray accept for it.
        if (element.isEmpty())
            return array->size() == 0;
        if (array->size() > 0 && !array->getArray())
            return false;
        return isRegistered(element) || isTreeType(element) || (array->isCategoryLink() && isLink(element));
    }
    return false;
}

// ---- writing ---------------------------------------------------------------

bool XTypeSupporter::writeVal(XDataStream &stream, const XVal &value) const
{
    if (!value.hasData())
        return false;
    const XFunctionMapper &mapper = XFunctionMapper::instance();
    // A registered writer takes precedence, and success is judged by the stream status after it
    // runs.
    if (XFunctionMapper::ValueWriter writer = mapper.valueWriter(value.getType())) {
        writer(stream, value);
        return stream.status() == QDataStream::Ok;
    }
    if (value.isTree())
        return writeTree(stream, value);
    if (value.getType() == XLink::str_XLink) {
        auto *link = static_cast<XLink *>(value.object());
        // With a bound object, pointer_to_URL refreshes the url before it is written; without one
        // an error is logged and the current url is still written.
        if (link->object())
            link->pointer_to_URL();
        else
            logError("XTypeSupporter::writeVal, >>> LINK problem");
        return stream.write_UTF8_String(link->url());
    }
    if (value.isArray()) {
        const auto *array = static_cast<const XTreeArray *>(value.object());
        // The element type and count form the head that readVal reads back before calling
        // readArray.
        stream << array->type();
        stream.writeCount(qint64(array->size()));
        return writeArray(stream, *array);
    }
    return false;
}

bool XTypeSupporter::writeArray(XDataStream &stream, const XTreeArray &array) const
{
    const QString &element = array.type();
    const XFunctionMapper &mapper = XFunctionMapper::instance();
    // A writer registered for the element type writes all elements itself.
    if (XFunctionMapper::ArrayWriter writer = mapper.arrayWriter(element))
        return writer(stream, array);
    if (element.isEmpty()) {
        logError("XTypeSupporter::writeArray, NO TYPE ?");
        // Elements without a type cannot be read back: only an empty array is written.
        return array.size() == 0;
    }
    if (isTreeType(element)) {
        for (std::uint64_t i = 0; i < array.size(); ++i) {
            // An element that is not an XTree, or one that fails to write, stops writing with
            // false.
            const auto *tree = dynamic_cast<const XTree *>(array.elementObject(i));
            if (!tree || !tree->writeToStream(stream))
                return false;
        }
        return stream.status() == QDataStream::Ok;
    }
    if (array.isCategoryLink()) {
        for (std::uint64_t i = 0; i < array.size(); ++i) {
            const auto *link = static_cast<const XLink *>(array.elementObject(i));
            // Each link is written as its url alone; a missing element fails the write.
            if (!link || !stream.write_UTF8_String(link->url()))
                return false;
        }
        return true;
    }
    return false;
}

bool XTypeSupporter::writeTree(XDataStream &stream, const XVal &value) const
{
    // Only the plain tree type is handled; any other tree type name returns false.
    if (value.getType() != XTree::str_XTree)
        return false;
    return static_cast<const XTree *>(value.object())->writeToStream(stream);
}

// ---- reading ---------------------------------------------------------------

bool XTypeSupporter::readVal(XDataStream &stream, const QString &type, XVal &value) const
{
    const XFunctionMapper &mapper = XFunctionMapper::instance();
    // A registered reader takes precedence, as in writeVal.
    if (XFunctionMapper::ValueReader reader = mapper.valueReader(type))
        return reader(stream, value);
    if (isTreeType(type))
        return readTree(stream, value, type);
    if (type == XLink::str_XLink) {
        const QString url = stream.readString();
        if (!stream.checkRead("XTypeSupporter::readVal, link"))
            return false;
        // The link is stored holding only the url that was read.
        value.setValMove(XLink(url), false);
        return true;
    }
    if (type == XTreeArray::str_XTreeArray) {
        bool ok = false;
        const QString element = stream.readQtText(ok);
        // The count is read only after the element type was read. A negative count fails the read,
        // while zero is only logged and still passed to readArray.
        const qint64 count = ok ? stream.readCount() : 0;
        if (!ok || !stream.checkRead("XTypeSupporter::readVal, array head"))
            return false;
        if (count < 0)
            return stream.failRead(xformat("XTypeSupporter::readVal, array of '$' with count $", element, count));
        if (count == 0)
            logDebug("XTypeSupporter::readVal, array of '$' countElements == 0", element);
        return readArray(stream, element, std::uint64_t(count), value);
    }
    return false;
}

bool XTypeSupporter::readArray(XDataStream &stream, const QString &elementType, std::uint64_t count,
                               XVal &value) const
{
    const XFunctionMapper &mapper = XFunctionMapper::instance();
    if (XFunctionMapper::ArrayReader reader = mapper.arrayReader(elementType))
        return reader(stream, value, count);
    if (elementType == XLink::str_XLink) {
        // The count is checked against the least bytes one url takes before createArray makes
        // count elements.
        if (!stream.checkCount(qint64(count), kMinLongString, "XTypeSupporter::readArray, links"))
            return false;
        XTreeArray &array = value.createArray<XLink>(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const QString url = stream.readString();
            if (!stream.checkRead("XTypeSupporter::readArray, links"))
                return false;
            // Each element created by createArray is filled in place with its url.
            static_cast<XLink *>(array.elementObject(i))->setURL(url);
        }
        return true;
    }
    if (isTreeType(elementType)) {
        if (!stream.checkCount(qint64(count), kMinTreeBody, "XTypeSupporter::readArray, trees"))
            return false;
        // readTreeArray takes a 32-bit count, so larger counts fail instead of being cut short by
        // the cast.
        if (count > std::numeric_limits<std::uint32_t>::max())
            return stream.failRead(xformat("XTypeSupporter::readArray, $ trees", count));
        return readTreeArray(stream, elementType, value, std::uint32_t(count));
    }
    if (elementType.isEmpty() && count == 0) {
        // What an array without element type is written as.
        value.setValMove(XTreeArray(), false);
        return true;
    }
    return false;
}

bool XTypeSupporter::readTree(XDataStream &stream, XVal &value, const QString &type) const
{
    if (type != XTree::str_XTree)
        return false;
    auto *tree = new XTree;
    // The tree is handed to value before reading, so value owns it even when readFromStream fails
    // partway.
    value._setData(static_cast<XObject *>(tree), XDestructor(tree, false), XTree::str_XTree);
    value.setCategory(XObject::TREE);
    return tree->readFromStream(stream);
}

bool XTypeSupporter::readTreeArray(XDataStream &stream, const QString &elementType, XVal &value,
                                   std::uint32_t count) const
{
    if (elementType != XTree::str_XTree)
        return false;
    // Read in place, so that parents are set once.
    XTreeArray &array = value.createArray<XTree>(count);
    // The first element that fails stops the read; elements already read stay in value.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!static_cast<XTree *>(array.elementObject(i))->readFromStream(stream))
            return false;
    return true;
}

// ---- texts -----------------------------------------------------------------

QString XTypeSupporter::val_simpleType_as_String(const XVal &value) const
{
    if (value.isArray())
        boolExpressionHandling("libSrc/base/src/tools/xtree/XTypeSupporter", 158);
    if (value.isTree())
        boolExpressionHandling("libSrc/base/src/tools/xtree/XTypeSupporter", 159);
    // Without a registered text form, or without data, the result is empty, and toStringExtended
    // reports an empty result as not supported.
    if (XFunctionMapper::TextForm text = XFunctionMapper::instance().textForm(value.getType()))
        return value.hasData() ? text(value) : QString();
    return QString();
}

QString XTypeSupporter::arrayAsString(const XTreeArray &array) const
{
    // An element type this supporter doesn't know gives an empty string.
    if (!hasType(array.type()))
        return QString();
    return xformat("$ [$] {$}", array.type(), array.size(), toString(array));
}

QString XTypeSupporter::toString(const XTreeArray &array) const
{
    // int8 arrays appear as a hex dump of their first and last five bytes; all other types are
    // listed by listElements.
    if (array.type() == XTypeSet::str_int8)
        return byteDump(array, 5, 5, false);
    bool listed = false;
    return detail::listElements(array, false, listed);
}

bool XTypeSupporter::showArray(const XTreeArray &array, unsigned indentation) const
{
    logDebugIndented(indentation, "XTypeSupporter::showArray, ar.type() '$'", array.type());
    static const QStringList byteTypes = {XTypeSet::str_int8, XTypeSet::str_uint8, QStringLiteral("char"),
                                          QStringLiteral("uchar"), QStringLiteral("signed char"),
                                          QStringLiteral("unsigned char")};
    // Byte-like arrays are dumped in hex and decimal, showing the first 40 and last 10 bytes.
    if (byteTypes.contains(array.type())) {
        logTestIndented(indentation, "$", byteDump(array, 40, 10, true));
        return true;
    }
    bool listed = false;
    const QString text = detail::listElements(array, true, listed);
    // When listElements could not list the elements, nothing is logged and false is returned.
    if (!listed)
        return false;
    logDebugIndented(indentation, "$", text);
    return true;
}

} // namespace qel
