/*
 * Finds a search term in raw bytes. forTerm turns the term into a byte needle: the term's UTF-8
 * for exact search or, when case is ignored, only the longest run of ASCII characters whose case
 * folding stays within ASCII, lowered, so a hit then shows only where that part occurs. find
 * screens candidate starts by the needle's first and last byte with AVX2 or SSE2 where available
 * and compares each candidate in full. It finishes with memchr, memmem or a Horspool scan, and
 * NOT_FOUND is the largest int64 value.
 */
#include "tools/find/ByteNeedle_p.h"

#include <QChar>

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QEL_NEEDLE_AVX2 1
#endif

namespace qel {
namespace find {

namespace {

constexpr std::int64_t NOT_FOUND = std::numeric_limits<std::int64_t>::max();

unsigned char lowerAscii(unsigned char c)
{
    // Maps only A to Z; every other byte, non-ASCII included, comes back unchanged.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

struct FoldTable
{
    // safe[c] tells whether ASCII lowering alone finds every character whose case fold is c.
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
            // c becomes unsafe when a non-ASCII character, or an ASCII one whose fold is not its
            // plain lowering, folds to it, or when c itself folds outside ASCII.
            if (f < 0x80 && (u >= 0x80 || lowerAscii(static_cast<unsigned char>(u)) != f))
                safe[f] = false;
            if (u < 0x80 && f >= 0x80)
                safe[u] = false;
        }
        // A letter is safe only if both of its cases are, since the needle holds one case and the
        // haystack may hold either.
        for (unsigned c = 'A'; c <= 'Z'; ++c)
            safe[c] = safe[c] && safe[c + 32];
        for (unsigned c = 'a'; c <= 'z'; ++c)
            safe[c] = safe[c] && safe[c - 32];
    }
};

bool equalAt(const unsigned char *hay, const unsigned char *pat, std::int64_t n, bool fold)
{
    // With fold on, the pattern is already lowered, so only the haystack side is lowered here.
    if (!fold)
        return std::memcmp(hay, pat, std::size_t(n)) == 0;
    for (std::int64_t k = 0; k < n; ++k) {
        if (lowerAscii(hay[k]) != pat[k])
            return false;
    }
    return true;
}

#if defined(QEL_NEEDLE_AVX2)
// The candidate filter of find, thirty-two starts at a time, where the
// processor has the wider registers. Returns the first match, or NOT_FOUND
// with `pos` left where fewer than a block's starts remain.
__attribute__((target("avx2"))) std::int64_t findWide(const unsigned char *hay, std::int64_t size, std::int64_t &pos,
                                                      const unsigned char *pat, std::int64_t n, bool fold)
{
    const unsigned char first = pat[0];
    const unsigned char last = pat[n - 1];
    const __m256i vFirst = _mm256_set1_epi8(char(first));
    const __m256i vLast = _mm256_set1_epi8(char(last));
    const __m256i caseFirst = _mm256_set1_epi8(fold && first >= 'a' && first <= 'z' ? 0x20 : 0);
    const __m256i caseLast = _mm256_set1_epi8(fold && last >= 'a' && last <= 'z' ? 0x20 : 0);
    // Keeps the second load, which starts at pos + n - 1 and reads 32 bytes, inside the block:
    // with size 100 and n 5, the last block starts at 64.
    while (pos + n - 1 + 32 <= size) {
        const __m256i a =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay + pos)), caseFirst);
        const __m256i b =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay + pos + n - 1)), caseLast);
        // Bit i is set when start pos + i matches the needle's first and last bytes; each set bit
        // is checked in full, lowest first, as in the SSE2 pass.
        unsigned mask = unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, vFirst), _mm256_cmpeq_epi8(b, vLast))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            if (equalAt(hay + pos + bit, pat, n, fold))
                return pos + bit;
            mask &= mask - 1;
        }
        pos += 32;
    }
    return NOT_FOUND;
}

bool hasWideRegisters()
{
    // Asked once and cached.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

bool ByteNeedle::isFoldSafe(unsigned char c)
{
    static const FoldTable table;
    // Non-ASCII bytes are never safe.
    return c < 0x80 && table.safe[c];
}

ByteNeedle ByteNeedle::forTerm(const QString &term, bool ignoreCase)
{
    ByteNeedle needle;
    needle.m_ignoreCase = ignoreCase;
    // An empty term yields a needle with no bytes, which find never matches.
    if (term.isEmpty())
        return needle;
    if (!ignoreCase) {
        for (int i = 0; i < term.size(); ++i) {
            const ushort u = term.at(i).unicode();
            // A term holding 0xFFFD, or a surrogate half without its partner, also yields an empty
            // needle.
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
        // i runs one past the end so the last run is closed too, and a later run must be strictly
        // longer to win. Example: "ab€cde", if all five letters are safe, has the runs "ab" and
        // "cde", so the needle becomes "cde".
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
        // Without letters case does not matter, so find takes the exact search paths.
        if (!needle.m_hasLetters)
            needle.m_ignoreCase = false;
    }
    // Horspool shifts over the folded bytes.
    const int n = needle.m_bytes.size();
    if (n > 0) {
        // Shifts are single bytes, so a needle longer than 255 moves by at most 255; that is
        // shorter than possible but never skips a match.
        const std::uint8_t full = std::uint8_t(std::min(n, 255));
        needle.m_shift.fill(full);
        // Example: for "abc" every byte shifts 3, a shifts 2 and b shifts 1; the last byte keeps
        // the full shift unless it also occurs earlier.
        for (int i = 0; i < n - 1; ++i) {
            const auto c = static_cast<unsigned char>(needle.m_bytes.at(i));
            const std::uint8_t s = std::uint8_t(std::min(n - 1 - i, 255));
            needle.m_shift[c] = s;
            // The upper-case byte gets the same shift, because the scan indexes the table with the
            // unlowered haystack byte.
            if (needle.m_ignoreCase && c >= 'a' && c <= 'z')
                needle.m_shift[c - 32] = s;
        }
    }
    return needle;
}

std::int64_t ByteNeedle::find(const char *mem, std::int64_t size, std::int64_t from) const
{
    const std::int64_t n = m_bytes.size();
    // A negative from, or fewer than n bytes left, gives NOT_FOUND.
    if (n == 0 || from < 0 || size - from < n)
        return NOT_FOUND;
    const char *needle = m_bytes.constData();
    if (n == 1 && !m_ignoreCase) {
        const void *hit = std::memchr(mem + from, needle[0], std::size_t(size - from));
        return hit ? std::int64_t(static_cast<const char *>(hit) - mem) : NOT_FOUND;
    }
    const auto *hay = reinterpret_cast<const unsigned char *>(mem);
    const auto *pat = reinterpret_cast<const unsigned char *>(needle);
    const unsigned char last = pat[n - 1];
    std::int64_t pos = from;
    const bool fold = m_ignoreCase;
    auto matchesAt = [&](std::int64_t at) { return equalAt(hay + at, pat, n, fold); };
#if defined(QEL_NEEDLE_AVX2)
    // The wide pass leaves pos at the first start it did not screen, and the SSE2 pass and the
    // tail scan go on from there.
    if (hasWideRegisters()) {
        const std::int64_t hit = findWide(hay, size, pos, pat, n, fold);
        if (hit != NOT_FOUND)
            return hit;
    }
#endif
#if defined(__SSE2__)
    // Sixteen candidate starts at a time: the first and the last byte of the
    // needle, letters compared with the case bit set (which lets a few
    // non-letters through; the full comparison sorts them out).
    {
        const unsigned char first = pat[0];
        const bool firstLetter = fold && first >= 'a' && first <= 'z';
        const bool lastLetter = fold && last >= 'a' && last <= 'z';
        const __m128i vFirst = _mm_set1_epi8(char(first));
        const __m128i vLast = _mm_set1_epi8(char(last));
        const __m128i caseFirst = _mm_set1_epi8(firstLetter ? 0x20 : 0);
        const __m128i caseLast = _mm_set1_epi8(lastLetter ? 0x20 : 0);
        while (pos + n - 1 + 16 <= size) {
            const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + pos)), caseFirst);
            const __m128i b =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + pos + n - 1)), caseLast);
            unsigned mask = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vFirst), _mm_cmpeq_epi8(b, vLast))));
            while (mask != 0) {
                const int bit = __builtin_ctz(mask);
                if (matchesAt(pos + bit))
                    return pos + bit;
                mask &= mask - 1;
            }
            pos += 16;
        }
    }
#endif
    // Exact search hands the rest of the block to memmem.
    if (!fold) {
        const void *hit = memmem(mem + pos, std::size_t(size - pos), needle, std::size_t(n));
        return hit ? std::int64_t(static_cast<const char *>(hit) - mem) : NOT_FOUND;
    }
    while (pos + n <= size) {
        const unsigned char c = hay[pos + n - 1];
        // The last byte is compared first, then the others from right to left.
        if (lowerAscii(c) == last) {
            std::int64_t k = n - 2;
            while (k >= 0 && lowerAscii(hay[pos + k]) == pat[k])
                --k;
            if (k < 0)
                return pos;
        }
        // The shift is chosen by the haystack byte under the needle's last position.
        pos += m_shift[c];
    }
    return NOT_FOUND;
}

} // namespace find
} // namespace qel
