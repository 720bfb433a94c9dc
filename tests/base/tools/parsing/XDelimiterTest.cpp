/*
 * Checks qel::XDelimiter's fixed delimiter sets and its two isWord overloads: one takes QString
 * indices and the other takes a raw byte buffer with a length. The set checks tie the sets to each
 * other: sDelimAll is the ASCII set followed by the CJK set, and the sentence set is ".!?"
 * followed by the CJK set. The isWord tables expect true only when the characters just outside the
 * stretch are delimiters or the text edges. Bad ranges, null pointers and out-of-memory stretches
 * are expected to give false.
 */
#include "PrintQString.h"

#include "qel/XDelimiter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qel::XDelimiter;

TEST(XDelimiter, SetsAreComplete)
{
    // The ASCII set is 33 bytes long, which matches the QString form on the next line character
    // for character.
    EXPECT_EQ(std::strlen(XDelimiter::pDelimASCII), 33u);
    EXPECT_EQ(XDelimiter::sDelimAscii, QString::fromLatin1(" \t{,;:./}()[]@\\+-*/%^#!?<>|&~=\"'`"));
    EXPECT_STREQ(XDelimiter::pDelimASCII_Sentence, ".!?");
    ASSERT_EQ(XDelimiter::arDelimChinese.size(), 15u);
    EXPECT_STREQ(XDelimiter::arDelimChinese[0], "\xE3\x80\x82"); // U+3002
    EXPECT_STREQ(XDelimiter::arDelimChinese[14], "\xE3\x80\x80"); // U+3000
    // The 15 UTF-8 entries give 15 QChars, so each CJK delimiter is a single UTF-16 unit.
    EXPECT_EQ(XDelimiter::sDelimChinese.size(), 15);
    EXPECT_EQ(XDelimiter::sDelimChinese.at(9).unicode(), 0x9AD8);
    // 48 is 33 ASCII plus 15 CJK delimiters, and the next line shows they are joined in that
    // order.
    EXPECT_EQ(XDelimiter::sDelimAll.size(), 48);
    EXPECT_EQ(XDelimiter::sDelimAll, XDelimiter::sDelimAscii + XDelimiter::sDelimChinese);
    EXPECT_EQ(XDelimiter::sDelimAll_Sentence, QStringLiteral(".!?") + XDelimiter::sDelimChinese);
    // Letters, digits, underscore, dollar and line breaks must stay word characters, while tab is
    // a delimiter.
    for (const char *notDelim : {"a", "0", "_", "$", "\n", "\r"})
        EXPECT_FALSE(XDelimiter::sDelimAll.contains(QLatin1String(notDelim))) << notDelim;
}

TEST(XDelimiter, WholeWordInText)
{
    const QString all = XDelimiter::sDelimAll;
    const struct
    {
        const char *name;
        QString text;
        int first;
        int last;
        bool want;
    } rows[] = {
        {"word at the start", "foo bar", 0, 2, true},
        {"word at the end", "foo bar", 4, 6, true},
        {"whole text", "foo", 0, 2, true},
        {"prefix of a longer word", "foobar", 0, 2, false},
        {"suffix of a longer word", "foobar", 3, 5, false},
        {"the word is a delimiter", "x.", 1, 1, false},
        {"underscore joins words", "a_foo", 2, 4, false},
        {"followed by ideographic full stop", QString::fromUtf8("中文。"), 0, 1, true},
        {"inside CJK text without delimiters", QString::fromUtf8("我中文好"), 1, 2, false},
        {"after ideographic space", QString::fromUtf8("\u3000word"), 1, 4, true},
        {"first index out of range", "foo", -1, 2, false},
        {"last index out of range", "foo", 0, 3, false},
        {"reversed range", "foo bar", 2, 0, false},
        {"empty text", "", 0, 0, false},
    };
    // Each row's name is streamed into the failure message so a broken case can be told apart.
    for (const auto &row : rows)
        EXPECT_EQ(XDelimiter::isWord(row.text, row.first, row.last, all), row.want) << row.name;
    // An empty set has no boundary characters, so even a blank-separated word is refused.
    EXPECT_FALSE(XDelimiter::isWord("foo bar", 0, 2, QString()));
    // With a set lacking the blank, the text edges count as the set's first character.
    EXPECT_TRUE(XDelimiter::isWord("foo;bar", 0, 2, ";"));
    // The blank at index 3 is not ';', so "foo" has no boundary on its right side.
    EXPECT_FALSE(XDelimiter::isWord("foo bar", 0, 2, ";"));
}

// The byte overload takes the buffer and its length, then the word pointer and its length. Only
// bytes in the given set count as boundaries, apart from the buffer edges and a zero byte.
TEST(XDelimiter, WholeWordInBytes)
{
    const char *d = XDelimiter::pDelimASCII;
    const char abcd[] = "abcd";
    EXPECT_FALSE(XDelimiter::isWord(abcd, 4, abcd, 3, d)); // 'abc' at the start of 'abcd'
    const char semi[] = "abc;";
    EXPECT_TRUE(XDelimiter::isWord(semi, 4, semi, 3, d));
    const char end[] = "x abc";
    EXPECT_TRUE(XDelimiter::isWord(end, 5, end + 2, 3, d)); // word at the very end
    const char glued[] = "xabc";
    EXPECT_FALSE(XDelimiter::isWord(glued, 4, glued + 1, 3, d));
    const char zero[] = {'a', 'b', '\0', 'c'};
    EXPECT_TRUE(XDelimiter::isWord(zero, 4, zero, 2, d)); // a zero byte delimits
    const char high[] = "\xC3\xA4" "abc";                 // an umlaut before the word
    EXPECT_FALSE(XDelimiter::isWord(high, 5, high + 2, 3, d));
    const char dollar[] = "$abc ";
    // '$' is not in the ASCII set, so the byte before the word joins it to a longer word.
    EXPECT_FALSE(XDelimiter::isWord(dollar, 5, dollar + 1, 3, d));
    // Even a delimiter text holding high bytes does not make them delimiters.
    EXPECT_FALSE(XDelimiter::isWord(high, 5, high + 2, 3, "\xA4 "));
}

// Each of the first six calls breaks one precondition, and each is expected to return false.
TEST(XDelimiter, BadByteArguments)
{
    const char mem[] = "abc def";
    const char *d = XDelimiter::pDelimASCII;
    EXPECT_FALSE(XDelimiter::isWord(nullptr, 7, mem, 3, d));
    EXPECT_FALSE(XDelimiter::isWord(mem, 7, nullptr, 3, d));
    EXPECT_FALSE(XDelimiter::isWord(mem, 7, mem, 3, nullptr));
    // mem + 4 with length 4 ends at offset 8, one byte past the 7 given.
    EXPECT_FALSE(XDelimiter::isWord(mem, 7, mem + 4, 4, d));  // runs past the memory
    EXPECT_FALSE(XDelimiter::isWord(mem + 1, 6, mem, 3, d));  // starts before it
    // Offset 8 lies outside the 7-byte buffer, so even a zero-length word is refused.
    EXPECT_FALSE(XDelimiter::isWord(mem, 7, mem + 8, 0, d));  // starts after it
    // "def" at offsets 4 to 6 has a blank before it and the buffer end after it.
    EXPECT_TRUE(XDelimiter::isWord(mem, 7, mem + 4, 3, d));
}

} // namespace
