// The byte search behind memSearch and memSearchWord. It is on the hot path
// of the content search, so it never walks the block byte by byte: two
// rarely occurring bytes of the needle are compared at once for 16 or 32
// positions (SSE2, or AVX2 where the processor has it), and only positions
// where both agree are compared in full.

#include "qel/StringTools.h"

#include "qel/Logger.h"
#include "qel/XDelimiter.h"

#include <QByteArray>

#include <array>
#include <cstring>
#include <immintrin.h>
#include <string>

namespace qel {

namespace {

using Byte = unsigned char;

constexpr std::array<Byte, 256> makeLowerTable()
{
    std::array<Byte, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = Byte((i >= 'A' && i <= 'Z') ? i + 32 : i);
    return t;
}
constexpr std::array<Byte, 256> kLower = makeLowerTable();

// A rough rank of how often each byte occurs in text and source files (higher
// is more frequent). Only the order matters: the search anchors on the bytes
// with the lowest rank, so that few positions need a full comparison.
constexpr std::array<Byte, 256> makeFrequencyTable()
{
    std::array<Byte, 256> t{};
    for (int i = 0; i < 256; ++i) {
        Byte f = 20;
        if (i < 0x20)
            f = 5;
        else if (i >= 0x80 && i < 0xC0)
            f = 70; // UTF-8 continuation bytes
        else if (i >= 0xC0)
            f = (i >= 0xC2 && i <= 0xF4) ? 55 : 2;
        else if (i >= '0' && i <= '9')
            f = (i <= '2') ? 120 : 100;
        else if (i >= 'A' && i <= 'Z')
            f = 60;
        t[std::size_t(i)] = f;
    }
    // Lower-case letters by their frequency in English text and in code.
    const char *order = "etaoinshrdlcumwfgypbvkjxqz";
    for (int k = 0; order[k]; ++k) {
        const auto c = static_cast<std::size_t>(order[k]);
        t[c] = Byte(250 - 6 * k);
        t[c - 32] = Byte(95 - 2 * k); // the capital of a frequent letter is also more frequent
    }
    t[std::size_t(' ')] = 255;
    t[std::size_t('\n')] = 160;
    t[std::size_t('\t')] = 120;
    t[std::size_t('\r')] = 90;
    for (const char *p = ".,"; *p; ++p)
        t[static_cast<std::size_t>(*p)] = 150;
    for (const char *p = "-_()\"';:/=*"; *p; ++p)
        t[static_cast<std::size_t>(*p)] = 110;
    return t;
}
constexpr std::array<Byte, 256> kFrequency = makeFrequencyTable();

// Bytes around a whole word: the ASCII word delimiters and the zero byte, as
// XDelimiter::isWord takes them, in a table for the inner loop.
const std::array<bool, 256> &delimiterTable()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (const char *p = XDelimiter::pDelimASCII; p && *p; ++p) {
            if (static_cast<Byte>(*p) < 0x80)
                t[static_cast<Byte>(*p)] = true;
        }
        t[0] = true;
        return t;
    }();
    return table;
}

struct Needle
{
    const Byte *bytes = nullptr; // lower-cased when ignoring case
    std::size_t size = 0;
    bool ignoreCase = false;
    // The two anchor positions, their bytes and the bit that folds case (0x20
    // for a letter when ignoring case: x | 0x20 equals a lower-case letter only
    // for that letter in either case).
    std::size_t i1 = 0, i2 = 0;
    Byte b1 = 0, b2 = 0, f1 = 0, f2 = 0;
};

unsigned rank(Byte c, bool ignoreCase)
{
    if (ignoreCase && c >= 'a' && c <= 'z')
        return unsigned(kFrequency[c]) + kFrequency[c - 32];
    return kFrequency[c];
}

void chooseAnchors(Needle &n)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < n.size; ++i) {
        if (rank(n.bytes[i], n.ignoreCase) < rank(n.bytes[best], n.ignoreCase))
            best = i;
    }
    // The second anchor prefers another byte value, which filters far more.
    std::size_t second = best;
    bool secondDiffers = false;
    for (std::size_t i = 0; i < n.size; ++i) {
        if (i == best)
            continue;
        const bool differs = n.bytes[i] != n.bytes[best];
        if (second == best || (differs && !secondDiffers)
            || (differs == secondDiffers && rank(n.bytes[i], n.ignoreCase) < rank(n.bytes[second], n.ignoreCase))) {
            second = i;
            secondDiffers = differs;
        }
    }
    auto fold = [&n](Byte c) -> Byte { return (n.ignoreCase && c >= 'a' && c <= 'z') ? 0x20 : 0; };
    n.i1 = best;
    n.i2 = second;
    n.b1 = n.bytes[best];
    n.b2 = n.bytes[second];
    n.f1 = fold(n.b1);
    n.f2 = fold(n.b2);
}

inline bool matchesAt(const Byte *p, const Needle &n)
{
    if (!n.ignoreCase)
        return std::memcmp(p, n.bytes, n.size) == 0;
    for (std::size_t i = 0; i < n.size; ++i) {
        if (kLower[p[i]] != n.bytes[i])
            return false;
    }
    return true;
}

inline bool anchorsAt(const Byte *p, const Needle &n)
{
    return Byte(p[n.i1] | n.f1) == n.b1 && Byte(p[n.i2] | n.f2) == n.b2;
}

// Too many anchor hits that fail the full comparison: a needle made of the
// block's commonest bytes. Long needles then move to the library's memmem,
// which is linear whatever the data.
inline bool tooManyFalseHits(std::size_t falseHits, std::size_t scanned, const Needle &n)
{
    return n.size > 32 && !n.ignoreCase && falseHits > 256 + scanned / 16;
}

// Scans candidates from `pos` while a whole vector of them fits; returns the
// match, or null with `pos` at the first candidate not yet looked at.
const Byte *scanSse2(const Byte *hay, std::size_t lastCandidate, std::size_t &pos, const Needle &n, bool &giveUp)
{
    const __m128i b1 = _mm_set1_epi8(char(n.b1)), b2 = _mm_set1_epi8(char(n.b2));
    const __m128i f1 = _mm_set1_epi8(char(n.f1)), f2 = _mm_set1_epi8(char(n.f2));
    const std::size_t start = pos;
    std::size_t falseHits = 0;
    while (pos + 15 <= lastCandidate) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + pos + n.i1)), f1);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + pos + n.i2)), f2);
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b1), _mm_cmpeq_epi8(b, b2))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (matchesAt(hay + pos + bit, n))
                return hay + pos + bit;
            ++falseHits;
            mask &= mask - 1;
        }
        pos += 16;
        if (falseHits > 256 && tooManyFalseHits(falseHits, pos - start, n)) {
            giveUp = true;
            return nullptr;
        }
    }
    return nullptr;
}

__attribute__((target("avx2"))) const Byte *scanAvx2(
    const Byte *hay, std::size_t lastCandidate, std::size_t &pos, const Needle &n, bool &giveUp)
{
    const __m256i b1 = _mm256_set1_epi8(char(n.b1)), b2 = _mm256_set1_epi8(char(n.b2));
    const __m256i f1 = _mm256_set1_epi8(char(n.f1)), f2 = _mm256_set1_epi8(char(n.f2));
    const std::size_t start = pos;
    std::size_t falseHits = 0;
    while (pos + 31 <= lastCandidate) {
        const __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay + pos + n.i1)), f1);
        const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(hay + pos + n.i2)), f2);
        unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, b1), _mm256_cmpeq_epi8(b, b2))));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (matchesAt(hay + pos + bit, n))
                return hay + pos + bit;
            ++falseHits;
            mask &= mask - 1;
        }
        pos += 32;
        if (falseHits > 256 && tooManyFalseHits(falseHits, pos - start, n)) {
            giveUp = true;
            return nullptr;
        }
    }
    return nullptr;
}

bool haveAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

const Byte *find(const Byte *hay, std::size_t size, const Needle &n)
{
    const std::size_t lastCandidate = size - n.size;
    if (n.size == 1 && n.f1 == 0)
        return static_cast<const Byte *>(std::memchr(hay, n.b1, size));

    std::size_t pos = 0;
    bool giveUp = false;
    const Byte *hit = haveAvx2() ? scanAvx2(hay, lastCandidate, pos, n, giveUp) : nullptr;
    if (!hit && !giveUp)
        hit = scanSse2(hay, lastCandidate, pos, n, giveUp);
    if (hit)
        return hit;
    if (giveUp)
        return static_cast<const Byte *>(::memmem(hay + pos, size - pos, n.bytes, n.size));
    for (; pos <= lastCandidate; ++pos) {
        if (anchorsAt(hay + pos, n) && matchesAt(hay + pos, n))
            return hay + pos;
    }
    return nullptr;
}

// Checks the arguments as memSearch reports them; false when there is nothing to search.
bool searchable(const char *mem, std::uint64_t memSize, const char *search, std::uint64_t lenSearch)
{
    if (lenSearch == 0) {
        logError("qel::memSearch, lenSearch == 0");
        return false;
    }
    if (memSize == 0) {
        logError("qel::memSearch, memSize == 0");
        return false;
    }
    if (!mem || !search) {
        logError("qel::memSearch, nullptr");
        return false;
    }
    if (memSize < lenSearch) {
        logWarn("qel::memSearch, memSize < lenSearch");
        return false;
    }
    return true;
}

// A needle made ready once for any number of searches.
class PreparedNeedle
{
public:
    PreparedNeedle(const char *search, std::uint64_t lenSearch, bool ignoreCase)
    {
        m_needle.size = std::size_t(lenSearch);
        m_needle.ignoreCase = ignoreCase;
        if (ignoreCase) {
            m_lowered.resize(m_needle.size);
            for (std::size_t i = 0; i < m_needle.size; ++i)
                m_lowered[i] = char(kLower[Byte(search[i])]);
            m_needle.bytes = reinterpret_cast<const Byte *>(m_lowered.data());
        } else {
            m_needle.bytes = reinterpret_cast<const Byte *>(search);
        }
        chooseAnchors(m_needle);
    }
    PreparedNeedle(const PreparedNeedle &) = delete;
    PreparedNeedle &operator=(const PreparedNeedle &) = delete;

    // The block must hold at least the needle's size.
    const char *findIn(const char *mem, std::uint64_t memSize) const
    {
        return reinterpret_cast<const char *>(find(reinterpret_cast<const Byte *>(mem), std::size_t(memSize), m_needle));
    }

private:
    Needle m_needle;
    std::string m_lowered;
};

} // namespace

const char *memSearch(const char *mem, std::uint64_t memSize, const char *search, std::uint64_t lenSearch,
    bool ignoreCase)
{
    if (!searchable(mem, memSize, search, lenSearch))
        return nullptr;
    return PreparedNeedle(search, lenSearch, ignoreCase).findIn(mem, memSize);
}

const char *memSearch(const char *mem, std::uint64_t memSize, const QString &search, bool ignoreCase)
{
    const QByteArray bytes = search.toUtf8();
    return memSearch(mem, memSize, bytes.constData(), std::uint64_t(bytes.size()), ignoreCase);
}

const char *memSearchWord(const char *mem, std::uint64_t memSize, const QString &word, bool ignoreCase)
{
    const QByteArray bytes = (ignoreCase ? word.toLower() : word).toUtf8();
    const auto len = std::uint64_t(bytes.size());
    if (!searchable(mem, memSize, bytes.constData(), len))
        return nullptr;
    const PreparedNeedle needle(bytes.constData(), len, ignoreCase);
    const std::array<bool, 256> &isDelimiter = delimiterTable();
    const char *end = mem + memSize;
    const char *from = mem;
    while (std::uint64_t(end - from) >= len) {
        const char *hit = needle.findIn(from, std::uint64_t(end - from));
        if (!hit)
            return nullptr;
        const Byte before = hit == mem ? Byte(' ') : Byte(hit[-1]);
        const Byte after = hit + len == end ? Byte(' ') : Byte(hit[len]);
        if (isDelimiter[before] && isDelimiter[after])
            return hit;
        from = hit + 1;
    }
    return nullptr;
}

} // namespace qel
