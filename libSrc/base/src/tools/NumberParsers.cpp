/*
 * Turns decimal text into doubles and 64-bit integers. asciiToFloat reads a bounded range
 * leniently and stops at the first byte it cannot use. stof and stof_legacy go through parseWhole,
 * which requires the whole zero-terminated text to be one number, with optional white space around
 * it. stoi checks each digit for overflow. All float paths scale by the same exponent helpers.
 */
#include "qel/NumberParsers.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QByteArray>

#include <cstring>
#include <limits>

namespace qel {

// The failure marker of parseWhole is the smallest positive normal double, not an IEEE NaN, so
// callers compare it with == rather than std::isnan.
const double FloatParser::NaN = std::numeric_limits<double>::min();
// asciiToFloat returns this on failure; it is unequal even to itself, so test it with std::isnan.
const double FloatParser::NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
XAtomic<bool> FloatParser::DEBUG_PARSE(false);
const int64_t IntegerParser::NaN = std::numeric_limits<int64_t>::min();

namespace {

// The largest decimal exponent a finite double reaches; exponents above it are cut to it.
constexpr int MAX_EXPONENT = 308;

// 10^n built from a few large steps, so that the rounding is the same for
// every parser.
double powerOfTen(int n)
{
    // For n = 123: two steps of 1e50 leave 23, two steps of 1e8 leave 7, and seven steps of 10
    // finish the factor.
    double factor = 1.0;
    for (; n >= 50; n -= 50)
        factor *= 1e50;
    for (; n >= 8; n -= 8)
        factor *= 1e8;
    for (; n > 0; --n)
        factor *= 10.0;
    return factor;
}

double applyExponent(double value, int exponent, bool negative)
{
    const double factor = powerOfTen(exponent);
    // A negative exponent divides by the positive power rather than building a reciprocal.
    return negative ? value / factor : value * factor;
}

// Reads exponent digits, keeping the value bounded however many there are.
int readExponentDigits(const char *&p, const char *pEnd)
{
    int n = 0;
    while (p < pEnd && Parser::is_digit(*p)) {
        // Digits after the value passes 308 are consumed but not added. For "99999" this gives 9,
        // 99, 999, then 308 is returned.
        if (n <= MAX_EXPONENT)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n > MAX_EXPONENT ? MAX_EXPONENT : n;
}

const char *textEnd(const char *c_str) { return c_str + std::strlen(c_str); }

// Sign, digits, optional fraction, optional exponent, then only white space may remain. "-.5"
// gives -0.5, while "." and "+" give the failure marker.
double parseWhole(const char *c_str, bool legacy)
{
    const char *p = c_str;
    const char *pEnd = textEnd(c_str);
    while (p < pEnd && Parser::is_white_space(*p))
        ++p;
    double sign = 1.0;
    if (p < pEnd && (*p == '+' || *p == '-')) {
        if (*p == '-')
            sign = -1.0;
        ++p;
    }
    bool anyDigit = false;
    double value = 0.0;
    while (p < pEnd && Parser::is_digit(*p)) {
        value = value * 10.0 + (*p - '0');
        anyDigit = true;
        ++p;
    }
    if (p < pEnd && *p == '.') {
        ++p;
        double divisor = 10.0;
        while (p < pEnd && Parser::is_digit(*p)) {
            value += (*p - '0') / divisor;
            divisor *= 10.0;
            anyDigit = true;
            ++p;
        }
    }
    if (!anyDigit)
        return FloatParser::NaN;
    const bool exponentMark = p < pEnd && (*p == 'e' || *p == 'E');
    // Legacy text may carry an exponent sign with no 'e'. For "1.5-3" the result is 1.5 / 1000 =
    // 0.0015.
    const bool legacyExponent = legacy && p < pEnd && (*p == '+' || *p == '-');
    if (exponentMark || legacyExponent) {
        if (exponentMark)
            ++p;
        bool negative = false;
        if (p < pEnd && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        // "1e" with no exponent digits reads the exponent as 0 and yields 1.
        value = applyExponent(value, readExponentDigits(p, pEnd), negative);
    }
    while (p < pEnd && Parser::is_white_space(*p))
        ++p;
    // Any byte left besides trailing white space, as in "12x", makes the whole text fail.
    if (p != pEnd)
        return FloatParser::NaN;
    return sign * value;
}

} // namespace

double FloatParser::asciiToFloat(const char *p, const char *pEnd)
{
    QEL_CHECK_NULL(p);
    QEL_CHECK_NULL(pEnd);
    // A zero byte inside the range means the end lies past the text.
    if (pEnd < p || std::memchr(p, 0, size_t(pEnd - p)) != nullptr) {
        if (DEBUG_PARSE)
            logError("FloatParser::asciiToFloat, pEnd not valid !");
        return NOT_A_NUMBER;
    }
    const bool debug = DEBUG_PARSE;
    if (debug)
        debugPrint(p, pEnd);

    // Unlike parseWhole, only the leading white space is skipped; bytes after the number are not
    // checked.
    while (p < pEnd && Parser::is_white_space(*p))
        ++p;
    double sign = 1.0;
    if (p < pEnd && *p == '-') {
        sign = -1.0;
        ++p;
    } else if (p < pEnd && *p == '+') {
        ++p;
    }
    // A range that is empty, white space only or a bare sign has no number.
    if (p >= pEnd) {
        if (debug)
            logError("FloatParser::asciiToFloat, p >= pEnd");
        return NOT_A_NUMBER;
    }

    double value = 0.0;
    while (p < pEnd && Parser::is_digit(*p)) {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (debug)
        logDebug("FloatParser::asciiToFloat, value before '.' is:$", value);
    // "12" ends here with the range.
    if (p >= pEnd)
        return sign * value;

    // A comma is taken as the decimal point too, so "3,5" reads as 3.5.
    if (*p == '.' || *p == ',') {
        ++p;
        double divisor = 10.0;
        while (p < pEnd && Parser::is_digit(*p)) {
            value += (*p - '0') / divisor;
            divisor *= 10.0;
            ++p;
        }
        if (p >= pEnd)
            return sign * value;
    }

    // Any other byte ends the number without error: "12abc" gives 12 and "abc" gives 0.
    if (*p == 'E' || *p == 'e') {
        ++p;
        bool negative = false;
        if (p < pEnd && *p == '-') {
            negative = true;
            if (debug)
                logDebug("FloatParser::asciiToFloat, found '-'");
            ++p;
        } else if (p < pEnd && *p == '+') {
            if (debug)
                logDebug("FloatParser::asciiToFloat, found '+'");
            ++p;
        }
        const int exponent = readExponentDigits(p, pEnd);
        if (debug)
            logDebug("FloatParser::asciiToFloat, expon: $", exponent);
        value = applyExponent(value, exponent, negative);
    }
    return sign * value;
}

double FloatParser::asciiToFloat(const char *c_str)
{
    QEL_CHECK_NULL(c_str);
    return asciiToFloat(c_str, textEnd(c_str));
}

double FloatParser::stof(const char *c_str)
{
    QEL_CHECK_NULL(c_str);
    return parseWhole(c_str, false);
}

double FloatParser::stof_legacy(const char *c_str)
{
    QEL_CHECK_NULL(c_str);
    return parseWhole(c_str, true);
}

void FloatParser::debugPrint(const char *p, const char *pEnd)
{
    // At most 4087 bytes are logged, with " OVERFLOW" marking that the range was cut.
    constexpr int64_t limit = 4087;
    const int64_t length = pEnd - p;
    QByteArray range(p, int(length > limit ? limit : length));
    if (length > limit)
        range.append(" OVERFLOW");
    logDebug("FloatParser - DEBUG '$'", QString::fromLatin1(range));
}

// Surrounding white space and one sign are allowed, and the rest must be digits up to the zero
// byte. An empty or otherwise malformed text, or a value that overflows, gives IntegerParser::NaN.
int64_t IntegerParser::stoi(const char *c_str)
{
    QEL_CHECK_NULL(c_str);
    const char *p = c_str;
    while (Parser::is_white_space(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // The magnitude may reach 2^63 for a negative number only.
    const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t value = 0;
    bool anyDigit = false;
    while (Parser::is_digit(*p)) {
        const unsigned digit = unsigned(*p - '0');
        // The check runs before multiplying, so nothing wraps. For a positive number,
        // 922337203685477580 followed by 7 fits, since (max - 7) / 10 equals that value; followed
        // by 8 it fails.
        if (value > (limit - digit) / 10)
            return NaN; // does not fit: a wrapped value would be a wrong number
        value = value * 10 + digit;
        anyDigit = true;
        ++p;
    }
    while (Parser::is_white_space(*p))
        ++p;
    if (!anyDigit || *p != '\0')
        return NaN;
    if (negative)
        return value == (uint64_t(1) << 63) ? std::numeric_limits<int64_t>::min() : -int64_t(value);
    return int64_t(value);
}

} // namespace qel
