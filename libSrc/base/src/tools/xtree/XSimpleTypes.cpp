// The simple value types of the typed value tree: payload of one value,
// element block of an array, text form. A single value travels in Qt's data
// stream form (big-endian, floats widened to doubles); an array of them is one
// raw block as the elements lie in memory (little-endian, floats as floats),
// or, with XDataStream::atomicConsiderByteOrder set, element by element in the
// single-value form. Texts always go element by element in Qt's text form.

#include "XSimpleTypes_p.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/Platform.h"
#include "qel/QtToString.h"
#include "qel/XDataStream.h"
#include "qel/XFunctionMapper.h"
#include "qel/XTreeArray.h"
#include "qel/XTypeName.h"
#include "qel/XVal.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qel {
namespace detail {
namespace {

// Qt's stream integer of the same width and signedness.
template <typename T>
using QtInt = std::conditional_t<
    sizeof(T) == 1, std::conditional_t<std::is_signed_v<T>, qint8, quint8>,
    std::conditional_t<
        sizeof(T) == 2, std::conditional_t<std::is_signed_v<T>, qint16, quint16>,
        std::conditional_t<sizeof(T) == 4, std::conditional_t<std::is_signed_v<T>, qint32, quint32>,
                           std::conditional_t<std::is_signed_v<T>, qint64, quint64>>>>;

// bool is left out so that it goes through Qt's own bool operators rather than the integer width
// mapping.
template <typename T>
constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Vectors and matrices: plain runs of floats, each travelling as a double.
template <typename T>
constexpr bool isFloatTuple = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                              std::is_same_v<T, Matrix2> || std::is_same_v<T, Matrix3> || std::is_same_v<T, Matrix4>;

// Number of floats in the tuple, taken from its byte size.
template <typename T>
constexpr int floatsIn = int(sizeof(T) / sizeof(float));

// A double narrowed to a float; out of range gives infinity, not undefined behaviour.
float narrow(double d)
{
    // Example: 1e39 becomes +infinity and -1e39 becomes -infinity. NaN and infinities pass the
    // cast unchanged.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(d);
}

// Bytes of one value in the single-value form (at least; texts are longer).
template <typename T>
constexpr qint64 wireSize()
{
    // Used only to bound an array count against the bytes left. A float costs 8 because the stream
    // writes doubles, a tuple costs 8 per float, and a text at least its 4-byte Qt length field.
    if constexpr (std::is_same_v<T, float>)
        return 8;
    else if constexpr (isFloatTuple<T>)
        return 8 * floatsIn<T>;
    else if constexpr (std::is_same_v<T, QString>)
        return 4;
    else
        return qint64(sizeof(T));
}

template <typename T>
void writeOne(XDataStream &s, const T &v)
{
    // Integers go through the Qt type of the same width and sign, so an 8-byte long streams as
    // qint64 and widths on the wire stay fixed.
    if constexpr (isInteger<T>) {
        s << QtInt<T>(v);
    } else if constexpr (isFloatTuple<T>) {
        float c[floatsIn<T>];
        // Copied out as raw floats, then each is widened to a double.
        std::memcpy(c, &v, sizeof c);
        for (const float f : c)
            s << double(f);
    } else if constexpr (std::is_same_v<T, QString>) {
        // A single text uses the UTF-8 form with an 8-byte length, unlike texts inside arrays.
        s.write_UTF8_String(v);
    } else {
        s << v;
    }
}

template <typename T>
void readOne(XDataStream &s, T &v)
{
    if constexpr (isInteger<T>) {
        QtInt<T> q = 0;
        s >> q;
        v = T(q);
    } else if constexpr (isFloatTuple<T>) {
        float c[floatsIn<T>];
        for (float &f : c) {
            double d = 0;
            s >> d;
            f = narrow(d);
        }
        std::memcpy(&v, c, sizeof c);
    } else if constexpr (std::is_same_v<T, QString>) {
        v = s.readString();
    } else {
        s >> v;
    }
}

template <typename T>
void valueWriter(XDataStream &s, const XVal &value)
{
    writeOne(s, *static_cast<const T *>(value.data()));
}

template <typename T>
bool valueReader(XDataStream &s, XVal &value)
{
    // Read into a heap object that the XVal takes over only on success; on failure it is deleted
    // here.
    T *p = new T();
    readOne(s, *p);
    if (!s.checkRead("XTypeSupporter::readVal")) {
        delete p;
        return false;
    }
    value._setData(p, XDestructor(p, false), XTypeName<T>::name());
    return true;
}

template <typename T>
bool arrayWriter(XDataStream &s, const XTreeArray &array)
{
    const std::uint64_t count = array.size();
    // An empty array writes nothing; arrayReader gets the count from its caller.
    if (count == 0)
        return true;
    const T *block = static_cast<const T *>(array.getArray());
    if (!block)
        return false;
    if constexpr (!std::is_same_v<T, QString>) {
        // The raw path writes count times sizeof(T) bytes exactly as they lie in memory.
        // arrayReader reads them back only under the same flag setting.
        if (!XDataStream::atomicConsiderByteOrder) {
            const qint64 size = qint64(count * sizeof(T));
            if (s.writeBigData(block, size) != size) {
                logError("writeXArray problems writing $ bytes", format1000(size));
                return false;
            }
            return true;
        }
    }
    // Element by element: texts go in Qt's QString form, which readQtText reads, and everything
    // else in the single-value form.
    for (std::uint64_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, QString>)
            s << block[i];
        else
            writeOne(s, block[i]);
    }
    return s.status() == QDataStream::Ok;
}

template <typename T>
bool arrayReader(XDataStream &s, XVal &value, std::uint64_t count)
{
    const QString &name = XTypeName<T>::name();
    // raw must match arrayWriter's choice: the flag decides, and texts never go raw.
    bool raw = !XDataStream::atomicConsiderByteOrder;
    if constexpr (std::is_same_v<T, QString>)
        raw = false;
    // Example: 1000 doubles read raw need 8000 bytes left. 1000 floats read element by element
    // also need 8000, since each float is a double on the wire.
    const qint64 elementSize = raw ? qint64(sizeof(T)) : wireSize<T>();
    // Checked first so the cast to qint64 below cannot turn negative.
    if (count > std::uint64_t(std::numeric_limits<qint64>::max()))
        return s.failRead(xformat("readTheElements<$>, count $ too big", name, count));
    const QByteArray what = QStringLiteral("readTheElements<%1>").arg(name).toUtf8();
    if (!s.checkCount(qint64(count), elementSize, what.constData()))
        return false;
    // Allocated only after the count fits the bytes left; an empty array adopts a null block.
    T *block = count ? new T[count] : nullptr;
    if constexpr (std::is_same_v<T, QString>) {
        for (std::uint64_t i = 0; i < count; ++i) {
            bool ok = false;
            block[i] = s.readQtText(ok);
            // One failed text ends the read, and the whole block is freed.
            if (!ok) {
                delete[] block;
                return false;
            }
        }
    } else if (raw) {
        const qint64 size = qint64(count * sizeof(T));
        adviseLargeBlock(block, std::uint64_t(size));
        if (size) {
            const qint64 r = s.readBigData(block, size);
            if (r != size) {
                if (r == -1)
                    s.failRead(xformat("readTheElements<$>, r == -1", name));
                else
                    s.failRead(xformat("readTheElements<$>, r != sz, $ != $", name, format1000(r), format1000(size)));
                delete[] block;
                return false;
            }
        }
        if constexpr (std::is_same_v<T, bool>) {
            // Any byte but 0 is true; a bool must hold 0 or 1.
            auto *bytes = reinterpret_cast<unsigned char *>(block);
            for (std::uint64_t i = 0; i < count; ++i)
                bytes[i] = bytes[i] != 0;
        }
    } else {
        for (std::uint64_t i = 0; i < count; ++i)
            readOne(s, block[i]);
        // One status check after all elements: once the status has failed it stays failed, so a
        // failure at any element is caught here.
        if (!s.checkRead(what.constData())) {
            delete[] block;
            return false;
        }
    }
    // The array takes over the block under the type's name and is then moved into value.
    XTreeArray array;
    array.adopt(block, count, name);
    value.setValMove(std::move(array), false);
    return true;
}

template <typename T>
QString textOf(const T &v)
{
    // Example: the qint8 value 65 gives "A", while the quint8 value 65 gives "65", since only
    // signed and plain char print as characters. The float 1.5 gives "1.500000".
    if constexpr (std::is_same_v<T, bool>)
        return v ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, char>)
        return QString(QChar(static_cast<unsigned char>(v)));
    else if constexpr (isInteger<T>)
        return QString::number(v);
    else if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(v), 'f', 6);
    else if constexpr (std::is_same_v<T, QString>)
        return v;
    else if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Matrix4>)
        return v.toString(false);
    else if constexpr (isFloatTuple<T>)
        return v.toString();
    else
        return qt::toString(v);
}

template <typename T>
QString textForm(const XVal &value)
{
    const T *p = static_cast<const T *>(value.data());
    // A value with no data gives empty text.
    return p ? textOf(*p) : QString();
}

template <typename T>
void add(XFunctionMapper &mapper)
{
    // Registers under the type's XTypeName; addFunction refuses a name already taken, and the
    // result is not checked here.
    mapper.addFunction(XTypeName<T>::name(), &valueWriter<T>, &valueReader<T>, &arrayWriter<T>, &arrayReader<T>,
                       &textForm<T>);
}

template <typename T>
QString listing(const XTreeArray &array)
{
    const T *block = static_cast<const T *>(array.getArray());
    // A null block lists nothing.
    const std::uint64_t n = block ? array.size() : 0;
    QString text;
    auto add = [&](std::uint64_t i) {
        text += textOf(block[i]);
        text += QLatin1Char(' ');
    };
    // More than ten elements show the first and last five around "...". With 12 elements that is
    // indices 0 to 4, then "...", then 7 to 11, each element followed by a space.
    if (n > 10) {
        for (std::uint64_t i = 0; i < 5; ++i)
            add(i);
        text += QLatin1String("...");
        for (std::uint64_t i = n - 5; i < n; ++i)
            add(i);
    } else {
        for (std::uint64_t i = 0; i < n; ++i)
            add(i);
    }
    return text;
}

} // namespace

QString listElements(const XTreeArray &array, bool wide, bool &listed)
{
    using Lister = QString (*)(const XTreeArray &);
    // Built on first call; "uint" and "unsigned int" are extra names for the 32-bit unsigned
    // lister.
    static const QHash<QString, Lister> listers = {
        {XTypeSet::str_bool, &listing<bool>},       {XTypeSet::str_int16, &listing<qint16>},
        {XTypeSet::str_uint16, &listing<quint16>},  {XTypeSet::str_int32, &listing<qint32>},
        {XTypeSet::str_uint32, &listing<quint32>},  {QStringLiteral("uint"), &listing<quint32>},
        {QStringLiteral("unsigned int"), &listing<quint32>},
        {XTypeSet::str_float, &listing<float>},     {XTypeSet::str_double, &listing<double>},
        {XTypeSet::str_Vector2, &listing<Vector2>}, {XTypeSet::str_Vector3, &listing<Vector3>},
        {XTypeSet::str_Vector4, &listing<Vector4>}, {XTypeSet::str_Matrix2, &listing<Matrix2>},
        {XTypeSet::str_Matrix3, &listing<Matrix3>}, {XTypeSet::str_Matrix4, &listing<Matrix4>},
    };
    // The 64-bit types are listed only when wide is set.
    static const QHash<QString, Lister> wideListers = {
        {XTypeSet::str_int64, &listing<qint64>},
        {XTypeSet::str_uint64, &listing<quint64>},
    };
    Lister lister = listers.value(array.type());
    if (!lister && wide)
        lister = wideListers.value(array.type());
    // listed tells the caller whether the type had a lister, since an empty result can also come
    // from an empty array.
    listed = lister != nullptr;
    return lister ? lister(array) : QString();
}

void registerSimpleTypes(XFunctionMapper &mapper)
{
    // Each call adds the five functions of one type under that type's XTypeName.
    add<bool>(mapper);
    add<qint8>(mapper);
    add<quint8>(mapper);
    add<qint16>(mapper);
    add<quint16>(mapper);
    add<qint32>(mapper);
    add<quint32>(mapper);
    add<qint64>(mapper);
    add<quint64>(mapper);
    add<float>(mapper);
    add<double>(mapper);
    add<Vector2>(mapper);
    add<Vector3>(mapper);
    add<Vector4>(mapper);
    add<Matrix2>(mapper);
    add<Matrix3>(mapper);
    add<Matrix4>(mapper);
    add<QString>(mapper);
    add<QPoint>(mapper);
    add<QPointF>(mapper);
    add<QSize>(mapper);
    add<QSizeF>(mapper);
    add<QRect>(mapper);
    add<QRectF>(mapper);
    add<QMargins>(mapper);
    add<QMarginsF>(mapper);
}

} // namespace detail
} // namespace qel
