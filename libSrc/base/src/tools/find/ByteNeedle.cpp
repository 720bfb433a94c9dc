#include "tools/find/ByteNeedle_p.h"

#include <QChar>

#include <cstring>
#include <limits>

namespace qel {
namespace find {

namespace {

constexpr std::int64_t NOT_FOUND = std::numeric_limits<std::int64_t>::max();

unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

struct FoldTable
{
    std::array<bool, 128> safe{};
    FoldTable()
    {
        safe.fill(true);
        // Any non-ASCII character whose case fold is an ASCII character makes
        // that character unsafe (the Kelvin sign and k, the long s and s).
        for (char32_t u = 0; u <= 0x10FFFF; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            const char32_t f = QChar::toCaseFolded(uint(u));
            if (f < 0x80 && (u >= 0x80 || lowerAscii(static_cast<unsigned char>(u)) != f))
                safe[f] = false;
            if (u < 0x80 && f >= 0x80)
                safe[u] = false;
        }
        for (unsigned c = 'A'; c <= 'Z'; ++c)
            safe[c] = safe[c] && safe[c + 32];
        for (unsigned c = 'a'; c <= 'z'; ++c)
            safe[c] = safe[c] && safe[c - 32];
    }
};

} // namespace

bool ByteNeedle::isFoldSafe(unsigned char c)
{
    static const FoldTable table;
    return c < 0x80 && table.safe[c];
}

ByteNeedle ByteNeedle::forTerm(const QString &term, bool ignoreCase)
{
    ByteNeedle needle;
    needle.m_ignoreCase = ignoreCase;
    if (term.isEmpty())
        return needle;
    if (!ignoreCase) {
        for (int i = 0; i < term.size(); ++i) {
            const ushort u = term.at(i).unicode();
            if (u == 0xFFFD)
                return needle;
            if (QChar::isHighSurrogate(u)) {
                if (i + 1 >= term.size() || !QChar::isLowSurrogate(term.at(i + 1).unicode()))
                    return needle;
                ++i;
            } else if (QChar::isLowSurrogate(u)) {
                return needle;
            }
        }
        needle.m_bytes = term.toUtf8();
    } else {
        int bestStart = 0, bestLen = 0, runStart = 0;
        for (int i = 0; i <= term.size(); ++i) {
            const bool ok = i < term.size() && term.at(i).unicode() < 0x80
                            && isFoldSafe(static_cast<unsigned char>(term.at(i).unicode()));
            if (!ok) {
                if (i - runStart > bestLen) {
                    bestLen = i - runStart;
                    bestStart = runStart;
                }
                runStart = i + 1;
            }
        }
        QByteArray bytes;
        for (int i = bestStart; i < bestStart + bestLen; ++i) {
            const auto c = lowerAscii(static_cast<unsigned char>(term.at(i).unicode()));
            needle.m_hasLetters = needle.m_hasLetters || (c >= 'a' && c <= 'z');
            bytes.append(char(c));
        }
        needle.m_bytes = bytes;
        if (!needle.m_hasLetters)
            needle.m_ignoreCase = false;
    }
    // Horspool shifts over the folded bytes.
    const int n = needle.m_bytes.size();
    if (n > 0) {
        const std::uint8_t full = std::uint8_t(std::min(n, 255));
        needle.m_shift.fill(full);
        for (int i = 0; i < n - 1; ++i) {
            const auto c = static_cast<unsigned char>(needle.m_bytes.at(i));
            const std::uint8_t s = std::uint8_t(std::min(n - 1 - i, 255));
            needle.m_shift[c] = s;
            if (needle.m_ignoreCase && c >= 'a' && c <= 'z')
                needle.m_shift[c - 32] = s;
        }
    }
    return needle;
}

std::int64_t ByteNeedle::find(const char *mem, std::int64_t size, std::int64_t from) const
{
    const std::int64_t n = m_bytes.size();
    if (n == 0 || from < 0 || size - from < n)
        return NOT_FOUND;
    const char *needle = m_bytes.constData();
    if (!m_ignoreCase) {
        const void *hit = memmem(mem + from, std::size_t(size - from), needle, std::size_t(n));
        return hit ? std::int64_t(static_cast<const char *>(hit) - mem) : NOT_FOUND;
    }
    const auto *hay = reinterpret_cast<const unsigned char *>(mem);
    const auto *pat = reinterpret_cast<const unsigned char *>(needle);
    const unsigned char last = pat[n - 1];
    std::int64_t pos = from;
    while (pos + n <= size) {
        const unsigned char c = hay[pos + n - 1];
        if (lowerAscii(c) == last) {
            std::int64_t k = n - 2;
            while (k >= 0 && lowerAscii(hay[pos + k]) == pat[k])
                --k;
            if (k < 0)
                return pos;
        }
        pos += m_shift[c];
    }
    return NOT_FOUND;
}

} // namespace find
} // namespace qel
