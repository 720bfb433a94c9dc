#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

struct UTF_TYPE
{
    enum Utf : int {
        UTF_NOT_DETECTED = 0,
        ASCII_ENCODED = 1,
        BYTE2_ENCODED = 2,
        BYTE3_ENCODED = 3,
        BYTE4_ENCODED = 4,
    };
};

// Counts, in one pass over a block, ASCII bytes, line feeds and well-formed
// UTF-8 sequences of two, three and four bytes (overlong forms, surrogates
// and values above U+10FFFF are not counted), and names the dominant
// encoding. The scan stops before the first NUL byte. A plain value.
class BASE_EXPORT XUTF8_Detector
{
public:
    XUTF8_Detector() = default;

    // Resets the counts and scans `len` bytes; a null pointer is fatal.
    void analyze(const unsigned char *pBuf, std::uint64_t len);
    void analyze(const char *pBuf, std::uint64_t len);

    std::uint32_t countAscii() const { return m_ascii; }
    std::uint32_t count2ByteEncodings() const { return m_two; }
    std::uint32_t count3ByteEncodings() const { return m_three; }
    std::uint32_t count4ByteEncodings() const { return m_four; }
    std::uint32_t countLineFeeds() const { return m_lineFeeds; }
    // The length given to the last analyze (its low 32 bits).
    std::uint32_t countBytes() const { return m_bytes; }
    std::uint32_t count_detected_characters() const { return m_ascii + m_two + m_three + m_four; }
    std::uint32_t count_un_detected_bytes() const { return m_bytes - count_detected_characters(); }

    bool isAsciiType() const { return m_ascii != 0; }
    bool is2BytesType() const { return m_two != 0; }
    bool is3BytesType() const { return m_three != 0; }
    bool is4BytesType() const { return m_four != 0; }
    bool is_urf8_bom() const { return m_bom; }
    bool isValid() const { return true; }

    // The dominant encoding; ties go to the shorter one.
    UTF_TYPE::Utf getTheMostSignifcantType() const;
    // Bytes per character of the dominant encoding, 1 when nothing was detected.
    int get_factor_for_gui() const;

    static QString utfTypeToString(UTF_TYPE::Utf type);
    // True for a byte that can start a character: below 0x80, or 0xC2 to 0xF4.
    static bool matchFirstByteOfSequences(unsigned char c) { return c < 0x80 || (c >= 0xC2 && c <= 0xF4); }

    QString toString() const;

private:
    std::uint32_t m_ascii = 0;
    std::uint32_t m_two = 0;
    std::uint32_t m_three = 0;
    std::uint32_t m_four = 0;
    std::uint32_t m_lineFeeds = 0;
    std::uint32_t m_bytes = 0;
    bool m_bom = false;
};

} // namespace qel
