/*
 * Tests qel::memSearch, which finds the first occurrence of a byte needle in a memory block and
 * can ignore ASCII case. It also tests memSearchWord, which accepts a hit only when it stands as a
 * whole word. The helpers at and search turn the returned pointer into an offset, or -1 for null,
 * so tables can state expected positions. The cases cover fixed rows, every offset for block sizes
 * up to 99, reads at the block's end, random comparison with std::search, a long repetitive
 * needle, and bad lengths.
 */
#include "kit/LogCapture.h"

#include "qel/StringTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Offset of the hit, or -1 for null.
long long at(const char *hit, const std::string &block) { return hit ? hit - block.data() : -1; }

// Uses the pointer-and-length overload, with the block's data() as the base for the offset.
long long search(const std::string &block, const std::string &needle, bool ignoreCase)
{
    return at(qel::memSearch(block.data(), block.size(), needle.data(), needle.size(), ignoreCase), block);
}

TEST(MemSearch, FindsFirstOccurrence)
{
    struct Row
    {
        const char *block;
        const char *needle;
        bool ignoreCase;
        long long want;
    };
    // Case folding is ASCII-only: '@' and '`' differ only by 0x20 but are not letters, so they
    // never match. The UTF-8 bytes of Ä and ä do not match either, and bytes from 0x80 up compare
    // exactly.
    const Row rows[] = {
        {"aab", "ab", false, 1},
        {"ab", "b", false, 1},
        {"xAbCx", "ABC", true, 1},
        {"xAbCx", "ABC", false, -1},
        {"abc", "abc", false, 0},
        {"abc", "abd", false, -1},
        {"match at the very end: needle", "needle", false, 23},
        {"needle at start", "needle", false, 0},
        {"two needle and needle", "needle", false, 4},
        {"[@] and [`] differ only in bit 0x20", "`", true, 9},
        {"@", "`", true, -1},
        {"NEEDLE in a haystack longer than one vector of thirty-two bytes", "needle", true, 0},
        {"no case folding beyond ASCII: \xc3\x84", "\xc3\xa4", true, -1},
        {"bytes 0x80..0xff compare exactly: \xff\xfe", "\xff\xfe", true, 34},
    };
    for (const Row &row : rows)
        EXPECT_EQ(search(row.block, row.needle, row.ignoreCase), row.want) << row.block << " / " << row.needle;
}

TEST(MemSearch, MatchesAcrossVectorBoundaries)
{
    // Every offset of a needle in blocks of every length around the vector widths.
    const std::string needle = "zqXy";
    // Covers sizes from 4 to 99 at every valid position. The filler 'z' equals the needle's first
    // byte, so a false start occurs at every offset.
    for (std::size_t size = needle.size(); size < 100; ++size) {
        for (std::size_t pos = 0; pos + needle.size() <= size; ++pos) {
            std::string block(size, 'z');
            block.replace(pos, needle.size(), needle);
            ASSERT_EQ(search(block, needle, false), (long long)pos) << size << " " << pos;
            std::string upper = block;
            // The whole block is upper-cased and then searched with the mixed-case needle, which
            // checks case-insensitive matching at every offset.
            std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
            ASSERT_EQ(search(upper, needle, true), (long long)pos) << size << " " << pos;
        }
    }
}

TEST(MemSearch, BadLengthsAreLoggedAndGiveNull)
{
    kit::LogCapture log;
    const std::string block = "aa";
    // Each bad call returns null and logs one line; the null QString has length zero and gives the
    // second "lenSearch == 0" line.
    EXPECT_EQ(qel::memSearch(block.data(), block.size(), "aab", 3, false), nullptr);
    EXPECT_EQ(qel::memSearch(block.data(), block.size(), "a", 0, false), nullptr);
    EXPECT_EQ(qel::memSearch(block.data(), 0, "a", 1, false), nullptr);
    EXPECT_EQ(qel::memSearch(block.data(), block.size(), QString(), false), nullptr);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("qel::memSearch, memSize < lenSearch"), 1);
    EXPECT_EQ(log.count("qel::memSearch, lenSearch == 0"), 2);
    EXPECT_EQ(log.count("qel::memSearch, memSize == 0"), 1);
}

TEST(MemSearch, NeverReadsPastTheBlock)
{
    // The block is a heap copy of exactly its length, so AddressSanitizer sees
    // any read past it; the needle's last byte sits just beyond the block.
    for (std::size_t size = 1; size < 80; ++size) {
        std::vector<char> block(size, 'a');
        // The needle is capped at 5 bytes, all 'a'. Its shifted copy ends in 'b', so each
        // candidate matches until the last byte and must then be rejected, while the plain needle
        // matches at offset 0.
        const std::string needle(std::min<std::size_t>(size, 5), 'a');
        std::string shifted = needle;
        shifted.back() = 'b';
        EXPECT_EQ(qel::memSearch(block.data(), size, shifted.data(), shifted.size(), false), nullptr);
        EXPECT_EQ(qel::memSearch(block.data(), size, needle.data(), needle.size(), true), block.data());
    }
}

TEST(MemSearch, AgreesWithStdSearchOnRandomBlocks)
{
    // The fixed seed makes the 3000 rounds the same on every run.
    std::mt19937 random(4711);
    const std::string alphabet = "abAB \n.xyz";
    auto pick = [&](std::size_t n) {
        std::string s(n, ' ');
        for (char &c : s)
            c = alphabet[random() % alphabet.size()];
        return s;
    };
    // The reference comparison uses std::tolower on unsigned char; the alphabet is pure ASCII, so
    // it agrees with ASCII-only folding.
    auto equalNoCase = [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); };
    for (int round = 0; round < 3000; ++round) {
        const std::string block = pick(1 + random() % 300);
        const std::size_t from = random() % block.size();
        // Half the needles are taken from the block, so hits are common.
        std::string needle = (round % 2) ? block.substr(from, 1 + random() % 6) : pick(1 + random() % 4);
        // A substring never exceeds the block, but a random needle of up to 4 bytes can be longer
        // than a block of 1 to 3 bytes; such rounds are skipped.
        if (needle.size() > block.size())
            continue;
        for (bool ignoreCase : {false, true}) {
            auto it = ignoreCase ? std::search(block.begin(), block.end(), needle.begin(), needle.end(), equalNoCase)
                                 : std::search(block.begin(), block.end(), needle.begin(), needle.end());
            const long long want = it == block.end() ? -1 : it - block.begin();
            ASSERT_EQ(search(block, needle, ignoreCase), want) << block << " / " << needle << " " << ignoreCase;
        }
    }
}

TEST(MemSearch, RepetitiveDataWithLongNeedleStaysCorrect)
{
    // Anchors hit at every position; the search must still find the real match.
    std::string block(200000, 'a');
    // The needle is 99 'a' then 'b', so every position in the block starts a near-match and only
    // the copy at 150000 completes.
    std::string needle(100, 'a');
    needle.back() = 'b';
    block.replace(150000, needle.size(), needle);
    EXPECT_EQ(search(block, needle, false), 150000);
    EXPECT_EQ(search(block, needle, true), 150000);
}

TEST(MemSearch, TextFormSearchesUtf8)
{
    const std::string block = "file Отчёт.txt";
    // The QString overload searches for the needle's UTF-8 bytes: "file " is 5 bytes, so the hit
    // is at 5.
    EXPECT_EQ(at(qel::memSearch(block.data(), block.size(), QStringLiteral("Отчёт"), false), block), 5);
}

TEST(MemSearchWord, FindsWholeWordsOnly)
{
    struct Row
    {
        const char *block;
        const char *word;
        bool ignoreCase;
        long long want;
    };
    // A hit counts only when its neighbours are a space, punctuation such as ( ) = ; . or the
    // block edge. "concat cat" and "catcat cat" show that rejected candidates are skipped until
    // the whole word at 7.
    const Row rows[] = {
        {"concat cat", "cat", false, 7},
        {"cat", "cat", false, 0},
        {"cats catalog", "cat", false, -1},
        {"(cat)", "cat", false, 1},
        {"x=Cat;", "cat", true, 2},
        {"x=Cat;", "CAT", true, 2},
        {"x=Cat;", "cat", false, -1},
        {"my_cat cat_x $cat", "cat", false, -1},   // underscore and dollar belong to words
        {"line\ncat\n", "cat", false, -1},         // line ends are not delimiters here
        {"a.cat.b", "cat", false, 2},
        {"catcat cat", "cat", false, 7},
    };
    for (const Row &row : rows) {
        const std::string block = row.block;
        EXPECT_EQ(at(qel::memSearchWord(block.data(), block.size(), QString::fromUtf8(row.word), row.ignoreCase), block),
            row.want)
            << row.block << " / " << row.word;
    }
}

} // namespace
