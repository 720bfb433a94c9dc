#include "tools/find/ByteRegEx.h"
#include "tools/find/ParallelDirWalk_p.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The answer of the walk's own check of names, which decodes: the first
// length whose bytes are one valid character (or that character and ASCII).
std::uint32_t decodedLength(const unsigned char *s, std::size_t i, std::size_t n)
{
    if (s[i] < 0x80)
        return 1;
    for (std::uint32_t len = 2; len <= 4; ++len) {
        if (i + len <= n && qel::find::isValidUtf8(reinterpret_cast<const char *>(s + i), len))
            return len;
    }
    return 0;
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
