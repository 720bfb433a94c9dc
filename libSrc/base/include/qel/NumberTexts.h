#pragma once

// Numbers as the texts shown in logs, status lines, tables and reports:
// digit counts, thousands grouping, byte sizes, zero-filled numbers,
// durations and percentages, and one reader, a byte size typed by a user.
// Stateless and reentrant.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <type_traits>

namespace qel {

// Decimal digits of the magnitude; 0 has none.
BASE_EXPORT std::uint32_t countDigits(std::int64_t value);
BASE_EXPORT std::uint32_t countDigits(std::uint64_t value);
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, std::int64_t>
                                                 && !std::is_same_v<T, std::uint64_t>>>
std::uint32_t countDigits(T value)
{
    if constexpr (std::is_signed_v<T>)
        return countDigits(static_cast<std::int64_t>(value));
    else
        return countDigits(static_cast<std::uint64_t>(value));
}

// "1.234.567"; a negative number keeps its sign in front ("-123.456").
BASE_EXPORT QString format1000(std::int64_t value);
// "0.50 KB", "2.05 MB", "1.00 GB" (powers of 1000).
BASE_EXPORT QString formatBytes(double bytes);
// "0.50 KiB", "2.00 MiB", "1.00 GiB" (powers of 1024).
BASE_EXPORT QString formatBytesMiB(double bytes);
// Leading zeros up to the width; longer numbers are written whole.
BASE_EXPORT QString formatFillZero(std::uint32_t width, std::int64_t value);
// formatFillZero with the digits grouped by "." ("001.234").
BASE_EXPORT QString formatFillZeroExt(std::uint32_t width, std::int64_t value);
// Two decimals and an explicit "+" for values not below zero.
BASE_EXPORT QString formatFloat(float value);
// The standard stream's default notation with that many significant digits.
BASE_EXPORT QString formatFloatAsDouble(double value, int precision);
// Seconds as "S,mmm.uuu" ("1,234.567" for 1,234,567 us).
BASE_EXPORT QString formatMicrosecond_as_Sec(std::uint64_t microseconds);
BASE_EXPORT QString formatMillisecond_as_Sec(std::uint64_t milliseconds);
// "II,fff": at least two integer digits, a comma and `precision` (at most 6) decimals.
BASE_EXPORT QString formatPercent(double value, std::uint32_t precision);
// A byte count from "1,5 mb", "2 GB", "3kb", "7"; 0 (with a logged reason)
// when the text is no byte count, negative or too large.
BASE_EXPORT std::uint64_t get_bytes_number(const QString &text);
// "0x" and lower-case hex digits; "0x0" for null.
BASE_EXPORT QString pointerString(const void *address);
// printf into at most 4095 characters, read as UTF-8; the format must be
// the program's own text, never outside input.
BASE_EXPORT QString prf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The C text as UTF-8; empty for null.
BASE_EXPORT QString xprintF(const char *text);

} // namespace qel
