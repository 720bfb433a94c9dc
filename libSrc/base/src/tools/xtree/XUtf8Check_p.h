#pragma once

// A strict structural test of UTF-8 bytes: every lead byte is followed by
// its continuation bytes, so a text cut inside a character fails.

#include <cstdint>

namespace qel {
namespace detail {

inline bool isUtf8(const char *data, int size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    int i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        if (follow && i + follow >= size)
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

} // namespace detail
} // namespace qel
