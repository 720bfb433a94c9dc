#pragma once

// The number reader shared by the integer geometry parsers.

#include "qel/Tokenizer.h"
#include "qel/XError.h"

#include <QString>

#include <cstdint>

namespace qel {
namespace detail {

// Exactly N numbers separated by commas, blanks or tabs: true and the numbers
// (a token that is no base-10 integer reads as 0). Another count: false. A
// null text goes to the fatal handler.
template <int N>
bool readGeometryNumbers(const char *pStr, std::int64_t (&numbers)[N])
{
    if (!pStr)
        nullPointerHandling(__FILE__, __LINE__, "pStr == NULL");
    Tokenizer tokens(QString::fromUtf8(pStr), QStringLiteral(", \t"));
    if (tokens.size() != N)
        return false;
    for (std::int64_t &n : numbers)
        n = tokens.nextLong(0);
    return true;
}

} // namespace detail
} // namespace qel
