/*
 * Shared helpers for the tree stream tests. bodyOf and frameOf write a whole tree or a single XVal
 * through XDataStream into a QByteArray. readBody reads a tree back and also demands a clean
 * status and full consumption. The NaN builders make floats with chosen payload bits, so a round
 * trip can be checked bit for bit. sampleTree gathers simple values at their extremes, arrays of
 * them, nested trees, an array of trees and links, so one round trip covers many paths of the
 * format.
 */
#pragma once

// Helpers of the tree tests: binary forms of trees and values, and a tree
// that holds every kind of value.

#include "qel/XDataStream.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace treetest {

// Lets expected stream bytes be written as readable hex literals.
inline QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The type supporter decides which type names the stream handles. readBody takes the same
// basicTypes default, so both directions agree unless a test passes its own.
inline QByteArray bodyOf(const qel::XTree &tree, const qel::XTypeSupporter &sup = qel::XTypeSupporter::basicTypes())
{
    QByteArray bytes;
    qel::XDataStream s(&bytes, QIODevice::WriteOnly, sup);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value. A failed write is recorded and the partial bytes are still returned.
    EXPECT_TRUE(tree.writeToStream(s));
    return bytes;
}

// Writes a lone value frame, without the entry count and key a tree body adds, using the stream's
// default type supporter.
inline QByteArray frameOf(const qel::XVal &value)
{
    QByteArray bytes;
    qel::XDataStream s(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(s.writeVal(value));
    return bytes;
}

// Reads a tree body; true only when it read well and used every byte.
inline bool readBody(const QByteArray &bytes, qel::XTree &tree,
                     const qel::XTypeSupporter &sup = qel::XTypeSupporter::basicTypes())
{
    qel::XDataStream s(bytes, sup);
    const bool ok = tree.readFromStream(s);
    // ok alone is not enough. The status check catches a read that returned true while the stream
    // recorded an error, and atEnd catches a reader that stopped early.
    return ok && s.status() == QDataStream::Ok && s.atEnd();
}

inline float nanWithPayload(std::uint32_t payload)
{
    // 0x7FC00000 sets every exponent bit and the quiet bit. The mask keeps the payload in the
    // lower 22 mantissa bits, so it cannot touch the quiet bit or the sign. For example, payload
    // 0x12345 gives 0x7FC12345.
    const std::uint32_t bits = 0x7FC00000u | (payload & 0x3FFFFFu);
    float f;
    // memcpy reinterprets the bits without the undefined behaviour of a pointer cast.
    std::memcpy(&f, &bits, 4);
    return f;
}

inline double doubleNanWithPayload(std::uint64_t payload)
{
    // The same construction for double, with a 51-bit payload: 0x123456789 gives
    // 0x7FF8000123456789.
    const std::uint64_t bits = 0x7FF8000000000000ull | (payload & 0x7FFFFFFFFFFFFull);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

template <typename T>
void fillArray(qel::XTree &tree, const QString &key, std::initializer_list<T> values)
{
    // createArray allocates all elements in one block and getArray exposes it raw. The cast is
    // only sound because T is the same type the array was created with.
    qel::XTreeArray &array = tree[key].createArray<T>(values.size());
    T *p = static_cast<T *>(array.getArray());
    for (const T &v : values)
        *p++ = v;
}

// One value of each simple type (extremes), an array of each, nested trees,
// an array of trees and links both ways.
inline qel::XTree sampleTree()
{
    using namespace qel;
    XTree t;
    t.set<bool>("bool", true);
    t.set<qint8>("int8", std::numeric_limits<qint8>::min());
    t.set<quint8>("uint8", std::numeric_limits<quint8>::max());
    t.set<qint16>("int16", std::numeric_limits<qint16>::min());
    t.set<quint16>("uint16", std::numeric_limits<quint16>::max());
    t.set<qint32>("int32", std::numeric_limits<qint32>::min());
    t.set<quint32>("uint32", std::numeric_limits<quint32>::max());
    t.set<qint64>("int64", std::numeric_limits<qint64>::min());
    t.set<quint64>("uint64", std::numeric_limits<quint64>::max());
    // NaNs with payloads and the largest double catch any conversion that does not carry values
    // bit-exact.
    t.set<float>("float", nanWithPayload(0x12345));
    t.set<double>("double", doubleNanWithPayload(0x123456789ull));
    t.set<double>("doubleMax", std::numeric_limits<double>::max());
    t.set<Vector2>("Vector2", Vector2(1.5f, -2.5f));
    t.set<Vector3>("Vector3", Vector3(1, 2, nanWithPayload(0x77)));
    t.set<Vector4>("Vector4", Vector4(1, 2, 3, -4));
    t.set<Matrix2>("Matrix2", Matrix2(1, 2, 3, 4));
    t.set<Matrix3>("Matrix3", Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    t.set<Matrix4>("Matrix4", Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16));
    // Characters beyond Latin-1, plus one outside the Basic Multilingual Plane that needs a
    // surrogate pair in QString and four bytes in UTF-8.
    t.set<QString>("text", QStringLiteral("gr\u00fc\u00dfe \u4e16\u754c \U0001F600"));
    // A null QString; the array below also holds an empty one, and the two must stay apart.
    t.set<QString>("textEmpty", QString());
    t.set<QPoint>("QPoint", QPoint(-1, 2));
    t.set<QPointF>("QPointF", QPointF(-1.5, 2.25));
    t.set<QSize>("QSize", QSize(3, 4));
    t.set<QSizeF>("QSizeF", QSizeF(3.5, 4.5));
    t.set<QRect>("QRect", QRect(10, 20, 30, 40));
    t.set<QRectF>("QRectF", QRectF(1.5, 2.5, 3.5, 4.5));
    t.set<QMargins>("QMargins", QMargins(1, 2, 3, 4));
    t.set<QMarginsF>("QMarginsF", QMarginsF(1.5, 2.5, 3.5, 4.5));

    fillArray<bool>(t, "a.bool", {true, false, true});
    fillArray<qint8>(t, "a.int8", {-128, 0, 127});
    fillArray<quint8>(t, "a.uint8", {0, 255});
    fillArray<qint16>(t, "a.int16", {-32768, 32767});
    fillArray<quint16>(t, "a.uint16", {0, 65535});
    fillArray<qint32>(t, "a.int32", {std::numeric_limits<qint32>::min(), -1, std::numeric_limits<qint32>::max()});
    fillArray<quint32>(t, "a.uint32", {0u, 4294967295u});
    fillArray<qint64>(t, "a.int64", {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()});
    fillArray<quint64>(t, "a.uint64", {0ull, std::numeric_limits<quint64>::max()});
    fillArray<float>(t, "a.float", {1.5f, nanWithPayload(0x2A), -0.0f, std::numeric_limits<float>::infinity()});
    fillArray<double>(t, "a.double", {doubleNanWithPayload(7), std::numeric_limits<double>::denorm_min()});
    fillArray<Vector2>(t, "a.Vector2", {Vector2(1, 2), Vector2(3, 4)});
    fillArray<Vector3>(t, "a.Vector3", {Vector3(1, 2, 3)});
    fillArray<Vector4>(t, "a.Vector4", {Vector4(1, 2, 3, 4)});
    fillArray<Matrix2>(t, "a.Matrix2", {Matrix2(1, 2, 3, 4)});
    fillArray<Matrix3>(t, "a.Matrix3", {Matrix3()});
    fillArray<Matrix4>(t, "a.Matrix4", {Matrix4(), Matrix4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)});
    fillArray<QString>(t, "a.QString", {QStringLiteral("a"), QString(), QStringLiteral(""), QStringLiteral("\u00e4")});
    fillArray<QPoint>(t, "a.QPoint", {QPoint(1, 2), QPoint(-3, -4)});
    fillArray<QPointF>(t, "a.QPointF", {QPointF(1.25, 2.5)});
    fillArray<QSize>(t, "a.QSize", {QSize(5, 6)});
    fillArray<QSizeF>(t, "a.QSizeF", {QSizeF(5.5, 6.5)});
    fillArray<QRect>(t, "a.QRect", {QRect(1, 2, 3, 4), QRect()});
    fillArray<QRectF>(t, "a.QRectF", {QRectF(1, 2, 3, 4)});
    fillArray<QMargins>(t, "a.QMargins", {QMargins(1, 2, 3, 4)});
    fillArray<QMarginsF>(t, "a.QMarginsF", {QMarginsF(1, 2, 3, 4.5)});
    // Zero elements: the array frame must still carry its element type.
    fillArray<qint32>(t, "a.empty", {});

    XTree inner;
    inner.set<qint32>("x", 1);
    XTree deeper;
    deeper.setString("name", QStringLiteral("deep"));
    // moveTree takes the subtree by rvalue; deeper and inner are not used after the move.
    inner.moveTree("deeper", std::move(deeper));
    t.moveTree("inner", std::move(inner));

    XTreeArray &list = t["list"].createArray<XTree>(3);
    for (int i = 0; i < 3; ++i) {
        // elementObject returns an untyped pointer; the cast to XTree matches the element type
        // this array was created with.
        XTree *e = static_cast<XTree *>(list.elementObject(std::uint64_t(i)));
        e->set<qint32>("i", i);
        e->setString("s", QString::number(i));
    }
    // Called again after the links array is added, so those entries get parents too before
    // URL_to_pointer resolves the path strings.
    t.set_parent_recursive();
    // Links use absolute paths from the root: this one from a plain value, and two from an array.
    t.setLink("toInner", QStringLiteral("/inner/deeper"));
    XTreeArray &links = t["links"].createArray<XLink>(2);
    static_cast<XLink *>(links.elementObject(0))->setURL(QStringLiteral("/list/1"));
    static_cast<XLink *>(links.elementObject(1))->setURL(QStringLiteral("/inner"));
    t.set_parent_recursive();
    t.URL_to_pointer();
    return t;
}

} // namespace treetest
