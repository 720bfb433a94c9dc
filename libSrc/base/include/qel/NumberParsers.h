#pragma once

// Number parsers for C texts that ignore the locale and report invalid input
// by fixed marker values instead of failing.

#include "qel/BaseExport.h"

#include "qel/XAtomic.h"
#include <cstdint>

namespace qel {

class BASE_EXPORT Parser
{
public:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_white_space(char c) { return c == ' ' || c == '\t'; }
};

class BASE_EXPORT FloatParser
{
public:
    // Returned by stof and stof_legacy for invalid input: the smallest
    // positive normal double (bits 0x0010000000000000).
    static const double NaN;
    // Returned by asciiToFloat for an invalid range: the quiet NaN
    // (bits 0x7FF8000000000000).
    static const double NOT_A_NUMBER;
    // Traces asciiToFloat's steps to the log.
    static XAtomic<bool> DEBUG_PARSE;

    // Parses the characters [p, pEnd) as far as they form a number: optional
    // blanks and sign, digits, '.' or ',' and a fraction, 'e' and an exponent
    // (cut to 308). Anything else ends the number. NOT_A_NUMBER when the range
    // is backwards, holds a zero byte or has nothing after the sign.
    static double asciiToFloat(const char *p, const char *pEnd);
    static double asciiToFloat(const char *c_str);

    // The whole text must be a number (blanks and tabs around it allowed),
    // else NaN.
    static double stof(const char *c_str);
    // As stof, and a sign right after the mantissa also starts the exponent
    // ("2.5-3" is 2.5e-3).
    static double stof_legacy(const char *c_str);

private:
    static void debugPrint(const char *p, const char *pEnd);
};

class BASE_EXPORT IntegerParser
{
public:
    // Returned by stoi for invalid input: the smallest 64-bit integer.
    static const int64_t NaN;

    // The whole text must be a signed decimal number inside the 64-bit range
    // (blanks and tabs around it allowed), else NaN.
    static int64_t stoi(const char *c_str);
};

} // namespace qel
