#pragma once

// The `$` rule: in a format text each `$` takes the next argument; the text
// after the last used `$` is copied unchanged, and arguments left over when
// the format runs out are not written. There is no escape.

#include "qel/QtToString.h"
#include "qel/XStringStream.h"

#include <QLatin1String>
#include <QString>
#include <QTextStream>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace qel {
namespace detail {

template <typename T, typename = void> struct HasToStringMember : std::false_type {};
template <typename T>
struct HasToStringMember<T, std::void_t<decltype(std::declval<const T &>().toString())>> : std::true_type {};

inline void writeArg(QTextStream &s, const QString &v) { s << v; }
inline void writeArg(QTextStream &s, const char *v)
{
    if (v)
        s << QLatin1String(v);
    else
        s << QLatin1String("nullptr");
}
inline void writeArg(QTextStream &s, char *v) { writeArg(s, static_cast<const char *>(v)); }
inline void writeArg(QTextStream &s, const std::string &v) { s << QString::fromStdString(v); }
inline void writeArg(QTextStream &s, QLatin1String v) { s << v; }
inline void writeArg(QTextStream &s, QStringView v) { s << v.toString(); }
inline void writeArg(QTextStream &s, const void *v) { s << v; }

template <typename T>
void writeArg(QTextStream &s, const T &v)
{
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        s << (v ? QLatin1String("true") : QLatin1String("false"));
    } else if constexpr (std::is_same_v<U, char>) {
        s << QLatin1Char(v);
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (std::is_signed_v<U>)
            s << static_cast<qlonglong>(v);
        else
            s << static_cast<qulonglong>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
        s << static_cast<double>(v);
    } else if constexpr (std::is_enum_v<U>) {
        writeArg(s, static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (qt::HasQtTextForm<U>::value) {
        s << qt::toString(v);
    } else if constexpr (HasToStringMember<U>::value) {
        writeArg(s, v.toString());
    } else {
        static_assert(HasToStringMember<U>::value, "no `$` text form for this argument type");
    }
}

inline void formatNext(QTextStream &s, const char *format)
{
    if (*format)
        s << QLatin1String(format);
}

template <typename T, typename... Rest>
void formatNext(QTextStream &s, const char *format, const T &arg, const Rest &...rest)
{
    const char *dollar = std::strchr(format, '$');
    if (!dollar) {
        formatNext(s, format);
        return;
    }
    if (dollar != format)
        s << QLatin1String(format, int(dollar - format));
    writeArg(s, arg);
    formatNext(s, dollar + 1, rest...);
}

} // namespace detail

// Writes the format with its arguments into the stream at its position.
template <typename... Args>
void xformatToStream(QTextStream &stream, const char *format, const Args &...args)
{
    if (!format)
        return;
    detail::formatNext(stream, format, args...);
}

// The text built from the format and its arguments; empty for a null format.
template <typename... Args>
QString xformat(const char *format, const Args &...args)
{
    if (!format)
        return QString();
    XStringStream stream;
    detail::formatNext(stream, format, args...);
    return stream.toString();
}

} // namespace qel
