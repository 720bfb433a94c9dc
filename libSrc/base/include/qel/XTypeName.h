#pragma once

// The registry name of a C++ type held in a typed value tree ("int32",
// "QString", "XTree" ...). Integer types map by width and signedness, so
// `int` and `qint32` are both "int32" and `long` and `qint64` both "int64".
// Types without a name here cannot be stored as simple values.

#include "qel/Matrix2.h"
#include "qel/Matrix3.h"
#include "qel/Matrix4.h"
#include "qel/Vector2.h"
#include "qel/Vector3.h"
#include "qel/Vector4.h"
#include "qel/XDestructor.h"
#include "qel/XTypeSet.h"

#include <QMargins>
#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <type_traits>

namespace qel {

class XObject;
class XTree;
class XTreeArray;
class XLink;

namespace detail {
template <typename T, typename = void>
struct XTypeNameIntegral
{
};
template <typename T>
struct XTypeNameIntegral<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static const QString &name()
    {
        constexpr bool s = std::is_signed_v<T>;
        if constexpr (sizeof(T) == 1)
            return s ? XTypeSet::str_int8 : XTypeSet::str_uint8;
        else if constexpr (sizeof(T) == 2)
            return s ? XTypeSet::str_int16 : XTypeSet::str_uint16;
        else if constexpr (sizeof(T) == 4)
            return s ? XTypeSet::str_int32 : XTypeSet::str_uint32;
        else
            return s ? XTypeSet::str_int64 : XTypeSet::str_uint64;
    }
};
} // namespace detail

// Integer types; the specialisations below name the others.
template <typename T>
struct XTypeName : detail::XTypeNameIntegral<T>
{
};

#define QEL_XTYPENAME(TYPE, NAME)                                                                                      \
    template <>                                                                                                        \
    struct XTypeName<TYPE>                                                                                             \
    {                                                                                                                  \
        static const QString &name() { return XTypeSet::NAME; }                                                        \
    };

QEL_XTYPENAME(bool, str_bool)
QEL_XTYPENAME(float, str_float)
QEL_XTYPENAME(double, str_double)
QEL_XTYPENAME(Vector2, str_Vector2)
QEL_XTYPENAME(Vector3, str_Vector3)
QEL_XTYPENAME(Vector4, str_Vector4)
QEL_XTYPENAME(Matrix2, str_Matrix2)
QEL_XTYPENAME(Matrix3, str_Matrix3)
QEL_XTYPENAME(Matrix4, str_Matrix4)
QEL_XTYPENAME(QString, str_QString)
QEL_XTYPENAME(QPoint, str_QPoint)
QEL_XTYPENAME(QPointF, str_QPointF)
QEL_XTYPENAME(QSize, str_QSize)
QEL_XTYPENAME(QSizeF, str_QSizeF)
QEL_XTYPENAME(QRect, str_QRect)
QEL_XTYPENAME(QRectF, str_QRectF)
QEL_XTYPENAME(QMargins, str_QMargins)
QEL_XTYPENAME(QMarginsF, str_QMarginsF)
QEL_XTYPENAME(XTree, str_XTree)
QEL_XTYPENAME(XTreeArray, str_XTreeArray)
QEL_XTYPENAME(XLink, str_XLink)

#undef QEL_XTYPENAME

// The class name of the object base, wanted by typed lookups of any object.
template <>
struct XTypeName<XObject>
{
    static const QString &name();
};

// True for the types the registry names.
template <typename T, typename = void>
struct HasXTypeName : std::false_type
{
};
template <typename T>
struct HasXTypeName<T, std::void_t<decltype(XTypeName<T>::name())>> : std::true_type
{
};

// The trace lines of the deleters name the registry's types.
#define QEL_XDESTRUCTOR_NAME(TYPE)                                                                                     \
    template <>                                                                                                        \
    struct XDestructorTypeName<TYPE>                                                                                   \
    {                                                                                                                  \
        static QString name() { return XTypeName<TYPE>::name(); }                                                      \
    };
QEL_XDESTRUCTOR_NAME(bool)
QEL_XDESTRUCTOR_NAME(char)
QEL_XDESTRUCTOR_NAME(signed char)
QEL_XDESTRUCTOR_NAME(unsigned char)
QEL_XDESTRUCTOR_NAME(short)
QEL_XDESTRUCTOR_NAME(unsigned short)
QEL_XDESTRUCTOR_NAME(int)
QEL_XDESTRUCTOR_NAME(unsigned int)
QEL_XDESTRUCTOR_NAME(long)
QEL_XDESTRUCTOR_NAME(unsigned long)
QEL_XDESTRUCTOR_NAME(long long)
QEL_XDESTRUCTOR_NAME(unsigned long long)
QEL_XDESTRUCTOR_NAME(float)
QEL_XDESTRUCTOR_NAME(double)
QEL_XDESTRUCTOR_NAME(Vector2)
QEL_XDESTRUCTOR_NAME(Vector3)
QEL_XDESTRUCTOR_NAME(Vector4)
QEL_XDESTRUCTOR_NAME(Matrix2)
QEL_XDESTRUCTOR_NAME(Matrix3)
QEL_XDESTRUCTOR_NAME(Matrix4)
QEL_XDESTRUCTOR_NAME(QString)
QEL_XDESTRUCTOR_NAME(QPoint)
QEL_XDESTRUCTOR_NAME(QPointF)
QEL_XDESTRUCTOR_NAME(QSize)
QEL_XDESTRUCTOR_NAME(QSizeF)
QEL_XDESTRUCTOR_NAME(QRect)
QEL_XDESTRUCTOR_NAME(QRectF)
QEL_XDESTRUCTOR_NAME(QMargins)
QEL_XDESTRUCTOR_NAME(QMarginsF)
QEL_XDESTRUCTOR_NAME(XTree)
QEL_XDESTRUCTOR_NAME(XTreeArray)
QEL_XDESTRUCTOR_NAME(XLink)

#undef QEL_XDESTRUCTOR_NAME

} // namespace qel
