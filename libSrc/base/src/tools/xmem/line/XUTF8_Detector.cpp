/*
 * Counts how the bytes of a buffer split into ASCII, well-formed two-, three- and four-byte UTF-8
 * sequences, and line feeds, then picks the most frequent kind as the buffer's type. analyze
 * resets the counters, stops at the first NUL byte and runs scan, which skips ASCII runs in
 * vector- or word-sized chunks and feeds the remaining bytes through a small state machine. A
 * sequence is counted only when its last continuation byte arrives, and malformed ones are
 * dropped.
 */
#include "qel/XUTF8_Detector.h"

#include "tools/xmem/line/LineDeps_p.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

// Each state records which byte may come next; E0, ED, F0 and F4 narrow the second byte's range,
// so overlong forms, surrogates and code points above U+10FFFF are not counted.
enum State : unsigned char {
    None,
    Two,         // after C2..DF
    E0,          // after E0: A0..BF follows
    Three,       // after E1..EC, EE, EF
    ED,          // after ED: 80..9F follows
    F0,          // after F0: 90..BF follows
    Four,        // after F1..F3
    F4,          // after F4: 80..8F follows
    ThirdOfThree,
    ThirdOfFour,
    FourthOfFour,
};

struct Counts
{
    std::uint64_t ascii = 0;
    std::uint64_t two = 0;
    std::uint64_t three = 0;
    std::uint64_t four = 0;
    std::uint64_t lineFeeds = 0;
};

inline bool isCont(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

// One byte of 0x80 or above; ASCII bytes never reach here since they leave the state alone.
inline State step(State s, unsigned char b, Counts &c)
{
    switch (s) {
    case None:
        if (b >= 0xC2 && b <= 0xDF)
            return Two;
        if (b == 0xE0)
            return E0;
        if (b == 0xED)
            return ED;
        if (b >= 0xE1 && b <= 0xEF)
            return Three;
        if (b == 0xF0)
            return F0;
        if (b >= 0xF1 && b <= 0xF3)
            return Four;
        if (b == 0xF4)
            return F4;
        // Stray continuation bytes and the bytes C0, C1 and F5..FF start nothing.
        return None;
    case Two:
        // A non-continuation byte here is dropped along with the sequence, even if it could have
        // started a new one.
        c.two += isCont(b);
        return None;
    case E0:
        return (b >= 0xA0 && b <= 0xBF) ? ThirdOfThree : None;
    case ED:
        return (b >= 0x80 && b <= 0x9F) ? ThirdOfThree : None;
    case Three:
        return isCont(b) ? ThirdOfThree : None;
    case F0:
        return (b >= 0x90 && b <= 0xBF) ? ThirdOfFour : None;
    case Four:
        return isCont(b) ? ThirdOfFour : None;
    case F4:
        return (b >= 0x80 && b <= 0x8F) ? ThirdOfFour : None;
    case ThirdOfThree:
        c.three += isCont(b);
        return None;
    case ThirdOfFour:
        return isCont(b) ? FourthOfFour : None;
    case FourthOfFour:
        c.four += isCont(b);
        return None;
    }
    return None;
}

inline State oneByte(State s, unsigned char b, Counts &c)
{
    if (b < 0x80) {
        ++c.ascii;
        c.lineFeeds += (b == 0x0A);
        // ASCII bytes do not break a pending sequence: C3 41 A9 counts one two-byte sequence and
        // one ASCII byte.
        return s;
    }
    return step(s, b, c);
}

void scan(const unsigned char *p, const unsigned char *end, Counts &c)
{
    State s = None;
    while (p < end) {
        // Runs of ASCII bytes leave the state alone: take them 16 at a time.
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8(0x0A);
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Any byte with its high bit set stops the fast path; the byte loop then handles up to
            // 16 bytes before the fast path is tried again.
            if (_mm_movemask_epi8(v) != 0)
                break;
            c.ascii += 16;
            // The compare mask has one bit per line-feed byte, so its popcount is the chunk's
            // line-feed count.
            c.lineFeeds += unsigned(__builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))));
            p += 16;
        }
        const unsigned char *stop = end - p > 16 ? p + 16 : end;
#else
        const std::uint64_t high = 0x8080808080808080ULL;
        const std::uint64_t ones7 = 0x7F7F7F7F7F7F7F7FULL;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & high)
                break;
            const std::uint64_t v = w ^ 0x0A0A0A0A0A0A0A0AULL; // zero bytes where a line feed was
            c.ascii += 8;
            // All bytes are below 0x80 here, so adding 0x7F sets a byte's high bit exactly when it
            // is nonzero; inverted and masked, only the former line feeds remain.
            c.lineFeeds += unsigned(__builtin_popcountll(~(v + ones7) & high));
            p += 8;
        }
        const unsigned char *stop = end - p > 8 ? p + 8 : end;
#endif
        while (p < stop)
            s = oneByte(s, *p++, c);
    }
}

} // namespace

void XUTF8_Detector::analyze(const unsigned char *pBuf, std::uint64_t len)
{
    QEL_CHECK_NULL(pBuf);
    m_ascii = m_two = m_three = m_four = m_lineFeeds = 0;
    // Truncated to 32 bits, like the counters.
    m_bytes = std::uint32_t(len);
    if (len >= 3)
        m_bom = pBuf[0] == 0xEF && pBuf[1] == 0xBB && pBuf[2] == 0xBF;

    std::uint64_t lenTmp = len;
    if (len > 0) {
        // Only the bytes before the first NUL are scanned, while m_bytes keeps the full length.
        if (const void *nul = std::memchr(pBuf, 0, len)) {
            lenTmp = std::uint64_t(static_cast<const unsigned char *>(nul) - pBuf);
            logDebug("UTF8_Detector::analyze, len > lenTmp, $ > $, set len to $", len, lenTmp, lenTmp);
        }
    }
    if (lenTmp == 0) {
        logDebug("UTF8_Detector::analyze, empty string");
        return;
    }
    Counts c;
    scan(pBuf, pBuf + lenTmp, c);
    m_ascii = std::uint32_t(c.ascii);
    m_two = std::uint32_t(c.two);
    m_three = std::uint32_t(c.three);
    m_four = std::uint32_t(c.four);
    m_lineFeeds = std::uint32_t(c.lineFeeds);
}

void XUTF8_Detector::analyze(const char *pBuf, std::uint64_t len)
{
    analyze(reinterpret_cast<const unsigned char *>(pBuf), len);
}

UTF_TYPE::Utf XUTF8_Detector::getTheMostSignifcantType() const
{
    const std::uint32_t a = m_ascii;
    // Strict comparisons send ties to the smaller kind: four=5, three=5, ascii=1 gives
    // BYTE3_ENCODED.
    if (m_four > a && m_four > m_two && m_four > m_three)
        return UTF_TYPE::BYTE4_ENCODED;
    if (m_three > a && m_three > m_two)
        return UTF_TYPE::BYTE3_ENCODED;
    if (m_two > a)
        return UTF_TYPE::BYTE2_ENCODED;
    // All-zero counts, as after a buffer starting with NUL, give UTF_NOT_DETECTED.
    if (a != 0)
        return UTF_TYPE::ASCII_ENCODED;
    return UTF_TYPE::UTF_NOT_DETECTED;
}

int XUTF8_Detector::get_factor_for_gui() const
{
    const int t = int(getTheMostSignifcantType());
    // A type with integer value 0 gives 1, so the factor is never zero.
    return t == 0 ? 1 : t;
}

QString XUTF8_Detector::utfTypeToString(UTF_TYPE::Utf type)
{
    switch (type) {
    case UTF_TYPE::UTF_NOT_DETECTED:
        return QStringLiteral("UTF_NOT_DETECTED");
    case UTF_TYPE::ASCII_ENCODED:
        return QStringLiteral("ASCII_ENCODED");
    case UTF_TYPE::BYTE2_ENCODED:
        return QStringLiteral("BYTE2_ENCODED");
    case UTF_TYPE::BYTE3_ENCODED:
        return QStringLiteral("BYTE3_ENCODED");
    case UTF_TYPE::BYTE4_ENCODED:
        return QStringLiteral("BYTE4_ENCODED");
    }
    return QStringLiteral("UTF_MYSTERIOUS");
}

QString XUTF8_Detector::toString() const
{
    QString s = xformat("$ Characters, LF:$, Type is:$, { ", format1000(qint64(count_detected_characters())),
                        m_lineFeeds, utfTypeToString(getTheMostSignifcantType()));
    // The digits list which sequence lengths occurred at all.
    if (m_ascii)
        s += QLatin1String("1 ");
    if (m_two)
        s += QLatin1String("2 ");
    if (m_three)
        s += QLatin1String("3 ");
    if (m_four)
        s += QLatin1String("4 ");
    s += QLatin1String("}, {");
    s += xformat("1-byte-enc:$, 2-bytes-enc:$, 3-bytes-enc:$, 4-bytes-enc:$", m_ascii, m_two, m_three, m_four);
    s += QLatin1String(" }");
    return s;
}

} // namespace qel
