#pragma once

// The bytes a term's hits must contain in a UTF-8 file, for skipping what
// cannot hold a hit before any decoding. Only as strict as is safe: a
// case-insensitive term looks for its longest run of ASCII characters that no
// other character folds to; a term that the decoder could produce from bytes
// other than its own UTF-8 (a replacement character, a lone surrogate) is not
// usable, and its query is evaluated without skipping.

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace qel {
namespace find {

class BASE_EXPORT ByteNeedle
{
public:
    static ByteNeedle forTerm(const QString &term, bool ignoreCase);

    bool usable() const { return !m_bytes.isEmpty(); }
    const QByteArray &bytes() const { return m_bytes; }
    bool ignoresCase() const { return m_ignoreCase; }

    // Offset of the first occurrence at or after `from` in [mem, mem + size),
    // or INT64_MAX. Plain byte loops only: callers run it under the fault guard.
    std::int64_t find(const char *mem, std::int64_t size, std::int64_t from) const;

    // Whether ASCII character c (case-folded) has no non-ASCII character
    // folding to it, so an ASCII-only byte test cannot miss a hit.
    static bool isFoldSafe(unsigned char c);

private:
    QByteArray m_bytes; // lower-cased when m_ignoreCase
    bool m_ignoreCase = false;
    bool m_hasLetters = false;
    std::array<std::uint8_t, 256> m_shift{};
};

} // namespace find
} // namespace qel
