/*
 * Formats numbers and durations as text for logs and displays, and parses byte counts with decimal
 * units. Thousands are grouped with '.' and decimals are marked with ','. Fixed-size printf
 * buffers hold the C-formatted texts, and inputs are bounded so that they fit. Parsing failures
 * come back as 0.
 */
#include "qel/NumberTexts.h"

#include "qel/Logger.h"

#include <QByteArray>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace qel {

namespace {

// -5 becomes 5. INT64_MIN becomes 9223372036854775808 by wrap-around in unsigned arithmetic.
std::uint64_t magnitude(std::int64_t value)
{
    // Negating INT64_MIN overflows; the unsigned negation does not.
    return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Only single-double formats are passed in; 512 bytes cover every one of them used here.
QString cFormat(const char *format, double value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return QString::fromLatin1(buffer);
}

// "1234567" -> "1.234.567" for a run of digits.
QString groupDigits(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        const int fromRight = n - i;
        // A dot goes before each group of three counted from the right. For "1234567", dots go
        // before index 1 and index 4.
        if (i > 0 && fromRight % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

} // namespace

std::uint32_t countDigits(std::int64_t value) { return countDigits(magnitude(value)); }

std::uint32_t countDigits(std::uint64_t value)
{
    std::uint32_t digits = 0;
    // Zero has no digits here: countDigits(0) returns 0.
    while (value != 0) {
        value /= 10;
        ++digits;
    }
    return digits;
}

QString format1000(std::int64_t value)
{
    if (value == 0)
        return QStringLiteral("0");
    // -1234567 is grouped as "1.234.567" from its magnitude and prefixed with '-'. Using the
    // magnitude keeps INT64_MIN from overflowing.
    const QString grouped = groupDigits(QString::number(magnitude(value)));
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString formatBytes(double bytes)
{
    // The thresholds are strict and decimal, so exactly 1e9 bytes prints as "1000.00 MB".
    if (bytes > 1000000000.0)
        return cFormat("%2.2f GB", bytes / 1e9);
    if (bytes > 1000000.0)
        return cFormat("%2.2f MB", bytes / 1e6);
    return cFormat("%2.2f KB", bytes / 1000.0);
}

QString formatBytesMiB(double bytes)
{
    // Binary units: 1073741824 bytes prints as "1024.00 MiB" because the comparison is strict.
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    constexpr double kMiB = 1024.0 * 1024.0;
    if (bytes > kGiB)
        return cFormat("%2.2f GiB", bytes / kGiB);
    if (bytes > kMiB)
        return cFormat("%2.2f MiB", bytes / kMiB);
    return cFormat("%2.2f KiB", bytes / 1024.0);
}

QString formatFillZero(std::uint32_t width, std::int64_t value)
{
    // The width is bounded so that the text fits the buffer whatever is asked.
    const int w = static_cast<int>(width > 64 ? 64 : width);
    char buffer[96];
    // The width includes the sign: width 5 with -42 gives "-0042".
    std::snprintf(buffer, sizeof(buffer), "%0*lld", w, static_cast<long long>(value));
    return QString::fromLatin1(buffer);
}

QString formatFillZeroExt(std::uint32_t width, std::int64_t value)
{
    const QString filled = formatFillZero(width, value);
    // The sign is stripped before grouping so that no dot lands next to it. Width 7 with 1234
    // gives "0.001.234".
    if (filled.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + groupDigits(filled.mid(1));
    return groupDigits(filled);
}

QString formatFloat(float value)
{
    const double v = static_cast<double>(value);
    // Non-negative values get an explicit '+': 1.5f gives "+1.50".
    return cFormat(v >= 0.0 ? "+%.2f" : "%.2f", v);
}

QString formatFloatAsDouble(double value, int precision)
{
    std::ostringstream stream;
    // In the default float notation the precision counts significant digits, so 3.14159 at
    // precision 3 gives "3.14".
    stream.precision(precision);
    stream << value;
    return QString::fromStdString(stream.str());
}

QString formatMicrosecond_as_Sec(std::uint64_t microseconds)
{
    const QString fraction = formatFillZero(6, static_cast<std::int64_t>(microseconds % 1000000));
    // 1234567 microseconds gives "1" + "," + "234" + "." + "567", that is, "1,234.567".
    return QString::number(microseconds / 1000000) + QLatin1Char(',') + fraction.left(3) + QLatin1Char('.')
        + fraction.mid(3, 3);
}

QString formatMillisecond_as_Sec(std::uint64_t milliseconds) { return formatMicrosecond_as_Sec(milliseconds * 1000); }

QString formatPercent(double value, std::uint32_t precision)
{
    // Precision is capped at 6 so that the scale stays at 10^6 or below.
    if (precision > 6) {
        logWarn("::formatPercent, precision > 6, reduced to 6!");
        precision = 6;
    }
    // NaN and infinities have no digits to split, so Qt's own text for them is returned.
    if (!std::isfinite(value))
        return QString::number(value);
    const bool negative = value < 0;
    const double magnitudeValue = std::fabs(value);

    // Rounding the whole value at once carries a fraction like 0.9996 into the
    // integer part ("01,000") instead of printing "1.000" as its digits.
    double scale = 1.0;
    for (std::uint32_t i = 0; i < precision; ++i)
        scale *= 10.0;
    QString integerText;
    QString fractionText;
    // Below 9e18 the scaled value fits llround's long long. Larger values keep only their integer
    // part and a zero fraction.
    if (magnitudeValue * scale < 9.0e18) {
        const auto scaled = static_cast<std::uint64_t>(std::llround(magnitudeValue * scale));
        const auto unit = static_cast<std::uint64_t>(scale);
        integerText = QString::number(scaled / unit);
        if (precision > 0)
            fractionText = QString::number(scaled % unit).rightJustified(int(precision), QLatin1Char('0'));
    } else {
        double integral = 0;
        std::modf(magnitudeValue, &integral);
        integerText = QString::number(integral, 'f', 0);
        fractionText = QString(int(precision), QLatin1Char('0'));
    }
    // The integer part has at least two digits, so 0.5 at precision 2 gives "00,50".
    if (integerText.size() < 2)
        integerText.prepend(QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + integerText + QLatin1Char(',') + fractionText;
}

std::uint64_t get_bytes_number(const QString &text)
{
    // Longer texts are refused, with 0 as the result.
    if (text.length() > 30) {
        logError("qel::get_bytes_number, sNum.length > 30, $ > 30, ", text.length());
        return 0;
    }
    // Counts at or above 2^64 do not fit the result; converting them is undefined.
    constexpr double kLimit = 18446744073709551616.0;
    auto accepted = [&text](double v, std::uint64_t &result) {
        // Negative, non-finite or too large values are rejected, and a fraction is truncated:
        // "1.5" gives 1.
        if (!std::isfinite(v) || v < 0 || v >= kLimit) {
            logError("qel::get_bytes_number, '$' is not a valid bytes size_range number", text);
            return false;
        }
        result = static_cast<std::uint64_t>(v);
        return true;
    };

    std::uint64_t result = 0;
    bool ok = false;
    // A plain number, such as "1e3", is taken first and gives 1000.
    const double plain = text.toDouble(&ok);
    if (ok)
        return accepted(plain, result) ? result : 0;

    QString copy = text.toLower();
    // "1,5 GB" becomes "1.5 gb": the number is 1.5 and the unit is "gb".
    copy.replace(QLatin1Char(','), QLatin1Char('.'));
    int numberEnd = 0;
    while (numberEnd < copy.size()
        && ((copy.at(numberEnd) >= QLatin1Char('0') && copy.at(numberEnd) <= QLatin1Char('9'))
            || copy.at(numberEnd) == QLatin1Char('.')))
        ++numberEnd;
    if (numberEnd == 0) {
        logError("qel::get_bytes_number, '$' is not a valid bytes size_range number", text);
        return 0;
    }
    const double number = copy.left(numberEnd).toDouble(&ok);
    // Text such as "1.2.3" fails here and returns 0 without a log line.
    if (!ok)
        return 0;
    if (numberEnd == copy.size())
        return accepted(number, result) ? result : 0;

    const QString unit = copy.mid(numberEnd).trimmed();
    double factor = 0;
    // Units are decimal powers of 1000, and only their lower-case forms are matched after toLower.
    if (unit == QLatin1String("kb"))
        factor = 1e3;
    else if (unit == QLatin1String("mb"))
        factor = 1e6;
    else if (unit == QLatin1String("gb"))
        factor = 1e9;
    else if (unit == QLatin1String("tb"))
        factor = 1e12;
    else if (unit == QLatin1String("pb"))
        factor = 1e15;
    else {
        logDebug("qel::get_bytes_number,  unknown symbol <<<$>>>", unit);
        return 0;
    }
    return accepted(number * factor, result) ? result : 0;
}

QString pointerString(const void *address)
{
    // A null address always prints as "0x0", independent of what %p gives for null.
    if (!address)
        return QStringLiteral("0x0");
    return QString::asprintf("%p", address);
}

QString prf(const char *format, ...)
{
    if (!format)
        return QStringLiteral("<<<prf,nullpointer>>>");
    // A format of 4096 or more characters returns an empty text. Longer output is cut to 4095
    // bytes by vsnprintf.
    if (std::strlen(format) >= 4096)
        return QString();
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return QString::fromUtf8(buffer);
}

QString xprintF(const char *text)
{
    // A null text gives an empty QString.
    if (!text)
        return QString();
    return QString::fromUtf8(text);
}

} // namespace qel
