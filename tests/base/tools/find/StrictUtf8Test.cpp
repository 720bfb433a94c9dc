#include "tools/find/ByteRegEx.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The rule written out the long way: decode, then refuse overlong forms,
// surrogates and code points above U+10FFFF.
std::uint32_t decodedLength(const unsigned char *s, std::size_t i, std::size_t n)
{
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    std::uint32_t len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (std::uint32_t j = 1; j < len; ++j) {
        if ((s[i + j] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

} // namespace

TEST(StrictUtf8Sequences, AgreeWithDecodingOnEveryLeadAndSecondByteAndTheBoundariesAfter)
{
    // Every lead and second byte; the bytes after them at the edges of the
    // continuation range; the sequence cut at every length.
    const unsigned char tails[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    unsigned char s[6] = {};
    std::uint64_t valid = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The third byte matters after a lead of three or four bytes,
            // the fourth after one of four.
            const std::size_t thirds = a >= 0xE0 ? sizeof tails : 1;
            const std::size_t fourths = a >= 0xF0 ? sizeof tails : 1;
            for (std::size_t k = 0; k < thirds; ++k) {
                const unsigned char c = tails[(k + 2) % sizeof tails];
                for (std::size_t m = 0; m < fourths; ++m) {
                    const unsigned char d = tails[(m + 2) % sizeof tails];
                    s[1] = static_cast<unsigned char>(a);
                    s[2] = static_cast<unsigned char>(b);
                    s[3] = c;
                    s[4] = d;
                    for (std::size_t n = 2; n <= 5; ++n) {
                        const std::uint32_t want = decodedLength(s, 1, n);
                        const std::uint32_t got = qel::find::strictUtf8Length(s, 1, n);
                        ASSERT_EQ(want, got) << std::hex << a << " " << b << " " << int(c) << " " << int(d)
                                             << " within " << n - 1 << " bytes";
                        valid += got > 1 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(valid, 0u);
}
