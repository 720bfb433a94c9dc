/*
 * Checks qel::MersenneTwister against fixed outputs and against std::mt19937, then pins down how
 * many 32-bit draws each derived form consumes, the ranges it returns, how refused ranges and
 * small string buffers behave, and how the qel::gRand wrappers behave. Draw counts are proved with
 * a twin generator built with the same arguments. After the operation under test, the twin skips
 * the expected number of raw draws, and both must then agree on the next output.
 */
#include "PrintQString.h"

#include "qel/MersenneTwister.h"
#include "qel/XLineGenerator.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

using qel::MersenneTwister;

TEST(MersenneTwister, ReferenceKeyGivesTheReferenceOutputs)
{
    // The first five outputs and the 1000th are fixed for this constructor argument. The loop from
    // 5 to 998 skips draws 6 to 999.
    MersenneTwister mt(false, 0x10000);
    const std::uint32_t expected[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u};
    for (std::uint32_t e : expected)
        EXPECT_EQ(mt.genrand_int32(), e);
    for (int i = 5; i < 999; ++i)
        mt.genrand_int32();
    // The 1000th output of the reference run.
    EXPECT_EQ(mt.genrand_int32(), 3460025646u);
}

TEST(MersenneTwister, SeedSequenceEqualsStdMt19937)
{
    // init_genrand(5489) reseeds, so the constructor's own seeding no longer matters. 5489 is
    // std::mt19937's default seed, and the C++ standard fixes its 10000th output at 4123659995.
    // The loop covers draws 1 to 9999, so the next draw is the 10000th.
    MersenneTwister mt(false, 16);
    mt.init_genrand(5489);
    std::mt19937 ref(5489);
    for (int i = 1; i < 10000; ++i)
        ASSERT_EQ(mt.genrand_int32(), ref()) << "draw " << i;
    const std::uint32_t last = mt.genrand_int32();
    EXPECT_EQ(last, 4123659995u);
    EXPECT_EQ(last, ref());

    // Any seed, many refills.
    mt.init_genrand(0xDEADBEEF);
    std::mt19937 other(0xDEADBEEF);
    // 200000 draws pass through many regenerations of the 624-word state, so the refill step is
    // compared and not only the first block.
    for (int i = 0; i < 200000; ++i)
        ASSERT_EQ(mt.genrand_int32(), other()) << "draw " << i;
}

TEST(MersenneTwister, DerivedFormsAndDrawCounts)
{
    MersenneTwister a(false, 64);
    MersenneTwister b(false, 64);
    // Each row: the operation and how many 32-bit draws it consumes.
    struct Row
    {
        const char *name;
        std::function<void(MersenneTwister &)> op;
        int draws;
    };
    const std::vector<Row> rows = {
        {"int31", [](MersenneTwister &m) { m.genrand_int31(); }, 1},
        {"real1", [](MersenneTwister &m) { m.genrand_real1(); }, 1},
        {"real2", [](MersenneTwister &m) { m.genrand_real2(); }, 1},
        {"real3", [](MersenneTwister &m) { m.genrand_real3(); }, 1},
        {"res53", [](MersenneTwister &m) { m.genrand_res53(); }, 2},
        {"nextInt(n)", [](MersenneTwister &m) { m.nextInt(7); }, 1},
        {"nextUINTRange equal bounds", [](MersenneTwister &m) { EXPECT_EQ(m.nextUINTRange(9, 9), 9u); }, 1},
        {"nextBool", [](MersenneTwister &m) { m.nextBool(); }, 1},
        {"nextDoublePlusMinus", [](MersenneTwister &m) { m.nextDoublePlusMinus(); }, 2},
        {"capital letter", [](MersenneTwister &m) { m.nextAsciiLetter(true); }, 1},
        {"any letter", [](MersenneTwister &m) { m.nextAsciiLetter(false); }, 2},
        {"greek", [](MersenneTwister &m) { m.next_greek_char(); }, 1},
        {"randString 0", [](MersenneTwister &m) { EXPECT_STREQ(m.randString(0), ""); }, 0},
        {"randString 5", [](MersenneTwister &m) { EXPECT_EQ(std::strlen(m.randString(5)), 5u); }, 5},
        {"fillCharArray 1", [](MersenneTwister &m) { char c = 'x'; m.fillCharArray(&c, 1, 0, 255); EXPECT_EQ(c, 0); }, 0},
        {"fillCharArray 4", [](MersenneTwister &m) { char c[4]; m.fillCharArray(c, 4, 'a', 'c'); EXPECT_EQ(std::strlen(c), 3u); }, 3},
    };
    // a runs the operation once while b skips row.draws raw outputs, and equal next outputs mean
    // the operation used exactly that many. nextUINTRange(9, 9) still costs one draw.
    // randString(0) and fillCharArray of length 1 cost none, and length 4 draws three characters
    // because the fourth byte holds the terminator.
    for (const Row &row : rows) {
        row.op(a);
        for (int i = 0; i < row.draws; ++i)
            b.genrand_int32();
        EXPECT_EQ(a.genrand_int32(), b.genrand_int32()) << row.name;
    }
}

TEST(MersenneTwister, ValuesStayInTheirRanges)
{
    MersenneTwister mt(false, 64);
    std::set<char> capitals;
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t v = mt.nextIntRange(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        const std::uint32_t u = mt.nextUINTRange(4000000000u, 4000000005u);
        ASSERT_GE(u, 4000000000u);
        ASSERT_LE(u, 4000000005u);
        const char c = mt.nextAsciiLetter(true);
        ASSERT_TRUE(c >= 'A' && c <= 'Z');
        capitals.insert(c);
        const QChar s = mt.next_chin_char(true);
        ASSERT_TRUE(s.unicode() >= 0x4F00 && s.unicode() <= 0x520F);
        const QChar g = mt.next_greek_char();
        ASSERT_TRUE(g.unicode() >= 0x0391 && g.unicode() <= 0x03C9);
        const double d = mt.nextDoubleRange(2.0, 3.0);
        ASSERT_TRUE(d >= 2.0 && d <= 3.0);
    }
    // Reaching all 26 capitals shows that nextAsciiLetter(true) covers the whole alphabet, not
    // just that it stays inside it.
    EXPECT_EQ(capitals.size(), 26u);
    const QByteArray bytes = mt.randQByteArray(1000, 10, 12);
    ASSERT_EQ(bytes.size(), 1000);
    for (char b : bytes)
        ASSERT_TRUE(b >= 10 && b <= 12);
}

TEST(MersenneTwister, RangesWithoutValuesGiveTheLowBound)
{
    kit::LogCapture log;
    MersenneTwister mt(false, 64);
    MersenneTwister twin(false, 64);
    // Each call names a range with no usable values: n <= 0, a low bound above the high one, or a
    // span over every 32-bit value, which is refused the same way. Each returns the low bound (0
    // for nextInt) and logs an error.
    EXPECT_EQ(mt.nextInt(0), 0);
    EXPECT_EQ(mt.nextInt(-5), 0);
    EXPECT_EQ(mt.nextUINTRange(10, 9), 10u);
    EXPECT_EQ(mt.nextUINTRange(0, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(mt.nextIntRange(5, -5), 5);
    EXPECT_EQ(mt.nextIntRange(INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(mt.next_unicode_char(QChar(0x50), QChar(0x40)), QChar(0x50));
    const QByteArray low = mt.randQByteArray(3, 7, 6);
    EXPECT_EQ(low, QByteArray(3, 7));
    // Refused ranges draw nothing.
    EXPECT_EQ(mt.genrand_int32(), twin.genrand_int32());
    ASSERT_TRUE(log.sync());
    // The eight refusals above must leave at least seven error lines.
    EXPECT_GE(log.texts(qel::LOG_LEVEL_ERROR).size(), 7);
    EXPECT_TRUE(log.contains("no range"));
}

TEST(MersenneTwister, StringBufferCutAndTinyBuffers)
{
    kit::LogCapture log;
    MersenneTwister mt(false, 8);
    // With 8 passed to the constructor, a request for 8 characters is cut, as the log line shows.
    // The result holds 7 capitals, with one byte left for the terminator.
    const char *s = mt.randString(8);
    EXPECT_EQ(std::strlen(s), 7u);
    for (const char *p = s; *p; ++p)
        EXPECT_TRUE(*p >= 'A' && *p <= 'Z');
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText("MersenneTwister::randString, len > MAX_RAND_STRING, cut to:8"));

    // Buffers of 1 and 0 bytes give empty strings. A 2-byte buffer fits a one-character line,
    // which consists only of its ending '!', and a word length of 0 gives an empty line.
    mt.resizeInternalStringBuffer(1);
    EXPECT_STREQ(mt.randString(5), "");
    EXPECT_STREQ(mt.randLine(5, 3, true, '.'), "");
    mt.resizeInternalStringBuffer(0);
    EXPECT_STREQ(mt.randString(5), "");
    mt.resizeInternalStringBuffer(2);
    EXPECT_STREQ(mt.randLine(1, 3, true, '!'), "!");
    EXPECT_STREQ(mt.randLine(5, 0, true, '!'), "");
}

TEST(MersenneTwister, RandLinePlacesBlanksOnMultiplesOfTheWordLength)
{
    MersenneTwister mt(false, 256);
    MersenneTwister twin(false, 256);
    const std::string line = mt.randLine(60, 5, true, '.');
    ASSERT_EQ(line.size(), 60u);
    EXPECT_EQ(line.back(), '.');
    // Replay the draws: word length c, then per position a letter draw or a blank.
    std::uint64_t c = std::uint64_t(twin.genrand_int31() % 5 + 1);
    for (std::uint64_t i = 0; i + 1 < 60; ++i) {
        if (i != 0 && i % c == 0) {
            ASSERT_EQ(line[i], ' ') << i;
            c = std::uint64_t(twin.genrand_int31() % 5 + 1);
        } else {
            ASSERT_EQ(line[i], char('A' + twin.genrand_int31() % 26)) << i;
        }
    }
    const std::string small = mt.randLine(200, 7, false, '?');
    for (std::size_t i = 0; i + 1 < small.size(); ++i)
        ASSERT_TRUE(small[i] == ' ' || std::isalpha(static_cast<unsigned char>(small[i])));
}

TEST(GRand, WrappersAndTheirRanges)
{
    kit::LogCapture log;
    unsigned char buffer[5000];
    qel::gRandBuffer(buffer, sizeof buffer);
    for (unsigned char b : buffer)
        ASSERT_NE(b, 255);
    for (int i = 0; i < 1000; ++i) {
        // The two-argument gRand excludes its high bound, so values run from 3 to 5, and gRand(4)
        // stays below 4.
        const int v = qel::gRand(3, 6);
        ASSERT_TRUE(v >= 3 && v < 6);
        ASSERT_LT(qel::gRand(4), 4);
    }
    // With an exclusive high bound, (7, 7) holds no value, just like (7, 2). Like gRand(0), both
    // return the low bound, unlike nextUINTRange(9, 9), whose range has one value.
    EXPECT_EQ(qel::gRand(0), 0);
    EXPECT_EQ(qel::gRand(7, 7), 7);
    EXPECT_EQ(qel::gRand(7, 2), 7);
    const QString s = qel::gRandString(12);
    EXPECT_EQ(s.size(), 12);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 3);
}
