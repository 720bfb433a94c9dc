#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <type_traits>

class QByteArray;
class QDate;
class QDateTime;
class QDir;
class QFileInfo;
class QMargins;
class QMarginsF;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QSize;
class QSizeF;
class QStringRef;
class QTime;
class QUrl;
class QVariant;

namespace qel {
class Res;

namespace qt {

// The framework's fixed text forms of Qt value types; logs, typed-value texts
// and editors rely on these exact forms.
BASE_EXPORT QString toString(const QByteArray &value);
BASE_EXPORT QString toString(const QDate &value);
BASE_EXPORT QString toString(const QDateTime &value);
BASE_EXPORT QString toString(const QDir &value);
BASE_EXPORT QString toString(const QFileInfo &value);
BASE_EXPORT QString toString(const QMargins &value);
BASE_EXPORT QString toString(const QMarginsF &value);
BASE_EXPORT QString toString(const QPoint &value);
BASE_EXPORT QString toString(const QPointF &value);
BASE_EXPORT QString toString(const QRect &value);
BASE_EXPORT QString toString(const QRectF &value);
BASE_EXPORT QString toString(const QSize &value);
BASE_EXPORT QString toString(const QSizeF &value);
BASE_EXPORT QString toString(const QStringRef &value);
BASE_EXPORT QString toString(const QTime &value);
BASE_EXPORT QString toString(const QUrl &value);
BASE_EXPORT QString toString(const QVariant &value);

// "yyyy/MM/dd hh:mm:ss,zzz" with the time, "yyyy/MM/dd" without; the one-argument form has the time.
BASE_EXPORT QString toString(const QDateTime &value, bool withTime);
// Left, top and the corner after the last pixel: left + width, top + height.
BASE_EXPORT QString to_string_rect_as_coord(const QRect &value);
BASE_EXPORT QString to_string_rect_as_coord(const QRectF &value);
// The short type name of a variant ("int", "rectF", "unknown type:67").
BASE_EXPORT QString variantTypeAsString(const QVariant &value);
// Every byte as an unsigned decimal number, joined by ", " ("1, 2, 255").
BASE_EXPORT QString asString(const QByteArray &bytes);
// The reverse of asString: numbers separated by commas and blanks, each kept
// to its low 8 bits; a token that is no number gives 0.
BASE_EXPORT QByteArray fromString(const QString &text);
// Width and height joined by "," (the value's own text form uses "x").
BASE_EXPORT QString toString(const Res &value);

// Marks the types whose `$` text form is qel::qt::toString. Exact types only:
// many Qt types convert to QVariant implicitly and must not be caught by it.
template <typename T> struct HasQtTextForm : std::false_type {};
template <> struct HasQtTextForm<QByteArray> : std::true_type {};
template <> struct HasQtTextForm<QDate> : std::true_type {};
template <> struct HasQtTextForm<QDateTime> : std::true_type {};
template <> struct HasQtTextForm<QDir> : std::true_type {};
template <> struct HasQtTextForm<QFileInfo> : std::true_type {};
template <> struct HasQtTextForm<QMargins> : std::true_type {};
template <> struct HasQtTextForm<QMarginsF> : std::true_type {};
template <> struct HasQtTextForm<QPoint> : std::true_type {};
template <> struct HasQtTextForm<QPointF> : std::true_type {};
template <> struct HasQtTextForm<QRect> : std::true_type {};
template <> struct HasQtTextForm<QRectF> : std::true_type {};
template <> struct HasQtTextForm<QSize> : std::true_type {};
template <> struct HasQtTextForm<QSizeF> : std::true_type {};
template <> struct HasQtTextForm<QStringRef> : std::true_type {};
template <> struct HasQtTextForm<QTime> : std::true_type {};
template <> struct HasQtTextForm<QUrl> : std::true_type {};
template <> struct HasQtTextForm<QVariant> : std::true_type {};

} // namespace qt
} // namespace qel
