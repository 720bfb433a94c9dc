/*
 * Pins the behaviour of FloatParser and IntegerParser: the exact bits of their invalid-result
 * markers, the lenient asciiToFloat that reads a number at the start of text or of a bounded
 * range, the strict stof next to stof_legacy, the overflow-checked 64-bit stoi, and two character
 * classes of Parser. Each table pairs an input with its expected result. asciiToFloat failures are
 * checked with std::isnan, while stof and stoi failures are compared with the parsers' NaN
 * markers.
 */
#include "qel/NumberParsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using qel::FloatParser;
using qel::IntegerParser;

// Copies the double's bytes into an integer, which reads its bit pattern without breaking aliasing
// rules.
uint64_t bits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Compares the markers bit for bit, so any change to their values fails here. DEBUG_PARSE is also
// pinned off.
TEST(NumberParsers, InvalidMarkersHaveFixedBits)
{
    EXPECT_EQ(bits(FloatParser::NaN), 0x0010000000000000ULL);
    EXPECT_EQ(bits(FloatParser::NOT_A_NUMBER), 0x7FF8000000000000ULL);
    EXPECT_EQ(uint64_t(IntegerParser::NaN), 0x8000000000000000ULL);
    EXPECT_FALSE(FloatParser::DEBUG_PARSE);
}

// Leading blanks, tabs and a sign are skipped, and a comma works as the decimal point (" +3,25"
// gives 3.25). Reading stops at the first character that cannot continue the number ("12abc" gives
// 12). The exponent is held at ±308, so 1e400 gives 1e308 and 5e-400 gives 5e-308. "abc" gives 0.
TEST(NumberParsers, AsciiToFloat)
{
    const struct
    {
        const char *text;
        double want;
    } rows[] = {
        {"-12", -12},     {" +3,25", 3.25},  {"1.5e3", 1500},  {"1e400", 1e308}, {"12abc", 12},
        {"2.5E-2", 0.025}, {"\t7", 7},        {"0.125", 0.125}, {"3.", 3},        {"1e+2", 100},
        {"abc", 0},       {"5e-400", 5e-308},
    };
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(row.text), row.want) << row.text;

    // Empty, blank or sign-only text gives a NaN, unlike "abc", which gives 0.
    for (const char *invalid : {"-", "", "  ", "+"})
        EXPECT_TRUE(std::isnan(FloatParser::asciiToFloat(invalid))) << "'" << invalid << "'";
}

// The end pointer is exclusive: buffer+2 to buffer+6 covers exactly "42.5".
TEST(NumberParsers, AsciiToFloatOnARange)
{
    const char buffer[] = "x=42.5;y=7";
    EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(buffer + 2, buffer + 6), 42.5);
    EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(buffer + 2, buffer + 4), 42); // stops at the range end
    EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(buffer + 9, buffer + 10), 7);
    // A range that runs backwards or past the terminating zero is refused.
    EXPECT_TRUE(std::isnan(FloatParser::asciiToFloat(buffer + 6, buffer + 2)));
    const char shortText[8] = "12\0abcd";
    EXPECT_TRUE(std::isnan(FloatParser::asciiToFloat(shortText, shortText + 6)));
    // Here the range ends exactly at the zero, which is accepted, and gives 12.
    EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(shortText, shortText + 2), 12);

    // A range inside a buffer without any terminating zero is read only up to its end.
    const char noZero[4] = {'9', '.', '5', 'x'};
    EXPECT_DOUBLE_EQ(FloatParser::asciiToFloat(noZero, noZero + 3), 9.5);
}

// stof takes only a whole number, with optional surrounding blanks, a sign, a leading dot and an
// exponent; anything else gives FloatParser::NaN. stof_legacy also reads a sign after the mantissa
// as the start of an exponent: "2.5-3" gives 2.5e-3 = 0.0025, and "2+5" gives 2e5. Both refuse a
// comma, inner blanks and trailing letters, and both hold 1e400 at 1e308.
TEST(NumberParsers, StofAndLegacy)
{
    const struct
    {
        const char *text;
        double stof;
        double legacy;
    } rows[] = {
        {" 7.5 ", 7.5, 7.5},
        {"-0.5", -0.5, -0.5},
        {"+3", 3, 3},
        {".5", 0.5, 0.5},
        {"1e3", 1000, 1000},
        {"1E-3", 0.001, 0.001},
        {"1e400", 1e308, 1e308},
        {"2.5-3", FloatParser::NaN, 0.0025},
        {"2+5", FloatParser::NaN, 2e5},
        {"12abc", FloatParser::NaN, FloatParser::NaN},
        {".", FloatParser::NaN, FloatParser::NaN},
        {"", FloatParser::NaN, FloatParser::NaN},
        {"-", FloatParser::NaN, FloatParser::NaN},
        {"3,5", FloatParser::NaN, FloatParser::NaN},
        {"1 2", FloatParser::NaN, FloatParser::NaN},
    };
    for (const auto &row : rows) {
        EXPECT_DOUBLE_EQ(FloatParser::stof(row.text), row.stof) << "stof '" << row.text << "'";
        EXPECT_DOUBLE_EQ(FloatParser::stof_legacy(row.text), row.legacy) << "stof_legacy '" << row.text << "'";
    }
}

// Blanks around the number and a single sign are accepted. INT64_MAX is accepted, but one more
// (…808) already gives IntegerParser::NaN, as do a decimal point, a doubled sign and trailing
// letters.
TEST(NumberParsers, Stoi)
{
    const struct
    {
        const char *text;
        int64_t want;
    } rows[] = {
        {" -42 ", -42},
        {"+7", 7},
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775807", -INT64_MAX},
        {"4x", IntegerParser::NaN},
        {"", IntegerParser::NaN},
        {"-", IntegerParser::NaN},
        {"1.5", IntegerParser::NaN},
        {"--1", IntegerParser::NaN},
        // Numbers beyond 64 bits are refused instead of wrapping around.
        {"9223372036854775808", IntegerParser::NaN},
        {"18446744073709551617", IntegerParser::NaN},
        {"99999999999999999999999", IntegerParser::NaN},
    };
    for (const auto &row : rows)
        EXPECT_EQ(IntegerParser::stoi(row.text), row.want) << "'" << row.text << "'";
}

TEST(NumberParsers, CharacterClasses)
{
    EXPECT_TRUE(qel::Parser::is_digit('0'));
    EXPECT_TRUE(qel::Parser::is_digit('9'));
    EXPECT_FALSE(qel::Parser::is_digit('a'));
    EXPECT_TRUE(qel::Parser::is_white_space('\t'));
    // A tab counts as white space, but a newline does not.
    EXPECT_FALSE(qel::Parser::is_white_space('\n'));
}

} // namespace
