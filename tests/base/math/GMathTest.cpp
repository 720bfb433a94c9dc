/*
 * Google Test checks of GMath. They cover the build's IEEE arithmetic and the exact values of its
 * float and double constants. They also cover validity tests for floats and integers, the clamped
 * arccosine and thin wrappers, and clamping, rounding and interpolation. Last come tolerance
 * comparisons, angle conversions, golden-ratio splits, and the exact text of the constants
 * printout as captured from the log.
 */
#include "PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/GMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using qel::GMath;

// Shared non-finite inputs for the table rows below.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The halving loops and every NaN rule below depend on strict IEEE arithmetic.
#ifdef __FAST_MATH__
#error "the math classes must not be built with -ffast-math"
#endif

TEST(GMath, IeeeArithmeticInThisBuild)
{
    // volatile stops the compiler from folding 0/0 and 1 + 2^-24 at compile time, so both checks
    // exercise the arithmetic of the running code.
    volatile float zero = 0.0f;
    const float nan = zero / zero;
    EXPECT_FALSE(nan == nan) << "NaN compares equal: the build assumes finite math";
    // 2^-24 is half the gap between 1 and the next float. Round-to-nearest-even sends 1 + 2^-24
    // back to 1.
    volatile float tiny = std::ldexp(1.0f, -24);
    EXPECT_EQ(1.0f + tiny, 1.0f) << "1 + 2^-24 must round back to 1 in single precision";
}

TEST(GMath, LoadTimeConstants)
{
    // EPSILON is 2^-23, the gap from 1 to the next float. The two compute functions must reach the
    // same constants by calculation.
    EXPECT_EQ(GMath::EPSILON, std::ldexp(1.0f, -23));
    EXPECT_EQ(GMath::EPSILON_DOUBLE, std::ldexp(1.0, -52));
    EXPECT_EQ(GMath::computeMachineEpsilonFloat(), GMath::EPSILON);
    EXPECT_EQ(GMath::computeMachineEpsilonDouble(), GMath::EPSILON_DOUBLE);
    // MIN_ONE and MAX_ONE sit one EPSILON below and above 1.
    EXPECT_EQ(GMath::MIN_ONE, 1.0f - std::ldexp(1.0f, -23));
    EXPECT_EQ(GMath::MAX_ONE, 1.0f + std::ldexp(1.0f, -23));
    // PHI is compared exactly to a float literal. INVERSE_PHI is checked both against the exact
    // float division and, loosely, against 0.618034.
    EXPECT_EQ(GMath::PHI, 1.61803401f);
    EXPECT_EQ(GMath::INVERSE_PHI, 1.0f / 1.61803401f);
    EXPECT_FLOAT_EQ(GMath::INVERSE_PHI, 0.618034005f);
    EXPECT_TRUE(GMath::CHECK_NORMALIZING);
}

TEST(GMath, FixedConstants)
{
    // MIN_FLOAT is the smallest positive normal float, not the most negative one. The test pins
    // MIN_DOUBLE at zero and MAX_DOUBLE at infinity. The GLONG bounds are the 32-bit limits
    // widened to 64 bits.
    EXPECT_EQ(GMath::MIN_FLOAT, std::numeric_limits<float>::min());
    EXPECT_EQ(GMath::MAX_FLOAT, std::numeric_limits<float>::max());
    EXPECT_EQ(GMath::MIN_DOUBLE, 0.0f);
    EXPECT_EQ(GMath::MAX_DOUBLE, Inf);
    EXPECT_EQ(GMath::MIN_GLONG, std::int64_t(INT32_MIN));
    EXPECT_EQ(GMath::MAX_GLONG, std::int64_t(INT32_MAX));
    EXPECT_EQ(GMath::PI, static_cast<float>(M_PI));
    EXPECT_EQ(GMath::TWO_PI, static_cast<float>(2 * M_PI));
    EXPECT_EQ(GMath::HALF_PI, static_cast<float>(M_PI / 2));
    EXPECT_EQ(GMath::RADIANS_TO_DEGREES, 180.0f / GMath::PI); // from the float pi, one step below 180/pi
    EXPECT_EQ(GMath::DEGREES_TO_RADIANS, static_cast<float>(M_PI / 180));
    EXPECT_EQ(GMath::MIN_ONE_ALLOWED, 0.999998987f);
    EXPECT_EQ(GMath::MAX_ONE_ALLOWED, 1.00000095f);
}

TEST(GMath, Validity)
{
    // Each row pairs an input with its expected isValid result and prints the input on failure.
    // Zero, negatives, MIN_FLOAT, MAX_FLOAT and non-finite values fail, while the float just above
    // MIN_FLOAT passes.
    const struct
    {
        float value;
        bool valid;
    } floats[] = {{0.0f, false}, {-0.0f, false}, {-1.0f, false}, {GMath::MIN_FLOAT, false}, {1.0f, true},
        {std::nextafter(GMath::MIN_FLOAT, 1.0f), true}, {GMath::MAX_FLOAT, false}, {NaN, false}, {Inf, false},
        {-Inf, false}};
    for (const auto &row : floats)
        EXPECT_EQ(GMath::isValid(row.value), row.valid) << row.value;

    // For both integer widths the 32-bit extremes are invalid and one step inside them valid. For
    // example, 2147483647 fails and 2147483646 passes, and 2^40 fails.
    EXPECT_FALSE(GMath::isValid(std::int32_t(INT32_MIN)));
    EXPECT_FALSE(GMath::isValid(std::int32_t(INT32_MAX)));
    EXPECT_TRUE(GMath::isValid(std::int32_t(INT32_MAX - 1)));
    EXPECT_TRUE(GMath::isValid(std::int32_t(0)));
    EXPECT_FALSE(GMath::isValid(std::int64_t(2147483647)));
    EXPECT_TRUE(GMath::isValid(std::int64_t(2147483646)));
    EXPECT_FALSE(GMath::isValid(std::int64_t(-2147483648LL)));
    EXPECT_TRUE(GMath::isValid(std::int64_t(-2147483647LL)));
    EXPECT_FALSE(GMath::isValid(std::int64_t(1) << 40));
}

TEST(GMath, ArcCosineAndWrappers)
{
    // Inputs at or above 1, including +Inf, give 0. Inputs at or below -1, including -Inf, and NaN
    // give PI. Inside the range the result must equal acosf bit for bit.
    const struct
    {
        float x;
        float expected;
    } rows[] = {{1.0f, 0.0f}, {2.0f, 0.0f}, {Inf, 0.0f}, {-1.0f, GMath::PI}, {-2.0f, GMath::PI}, {NaN, GMath::PI},
        {-Inf, GMath::PI}, {0.5f, ::acosf(0.5f)}, {0.0f, ::acosf(0.0f)}};
    for (const auto &row : rows)
        EXPECT_EQ(GMath::acos(row.x), row.expected) << row.x;

    // -0 == 0 holds even for negative zero, so the sign bit is checked separately to prove abs
    // returns +0.
    EXPECT_EQ(GMath::abs(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(GMath::abs(-0.0f)));
    EXPECT_EQ(GMath::abs(-2.5f), 2.5f);
    EXPECT_TRUE(std::isnan(GMath::sqrt(-1.0f)));
    EXPECT_EQ(GMath::sqrt(9.0f), 3.0f);
    EXPECT_EQ(GMath::pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(GMath::floor(-1.5f), -2.0f);
}

TEST(GMath, ClampRoundInterpolate)
{
    EXPECT_EQ(GMath::clamp(5, 10, 0), 10) << "crossed bounds: the low bound wins";
    EXPECT_EQ(GMath::clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(GMath::clamp(-3, 0, 7), 0);
    EXPECT_EQ(GMath::clamp(9, 0, 7), 7);
    EXPECT_EQ(GMath::clamp(4, 0, 7), 4);
    // NaN passes through clamp rather than being pulled to a bound.
    EXPECT_TRUE(std::isnan(GMath::clamp(NaN, 0.0f, 1.0f)));

    // Halves round away from zero: 2.5 gives 3, and -1.25 to one digit gives -1.3. The exact
    // comparison requires the float nearest each literal.
    const struct
    {
        float x;
        unsigned digits;
        float expected;
    } rounds[] = {{2.5f, 0, 3.0f}, {-2.5f, 0, -3.0f}, {1.25f, 1, 1.3f}, {-1.25f, 1, -1.3f}, {2.4f, 0, 2.0f},
        {3.14159f, 2, 3.14f}, {0.0f, 3, 0.0f}};
    for (const auto &row : rounds)
        EXPECT_EQ(GMath::round(row.x, row.digits), row.expected) << row.x << " to " << row.digits;

    // The three-argument form maps t onto [a, b]: 0.25 of 0..8 is 2. In the five-argument form the
    // first two values bound the source range and the third is the point. 1, halfway through 0..2,
    // lands halfway through 10..20, at 15.
    EXPECT_EQ(GMath::interpolateLinear(0.25f, 0.0f, 8.0f), 2.0f);
    EXPECT_EQ(GMath::interpolateLinear(0.0f, 2.0f, 1.0f, 10.0f, 20.0f), 15.0f);
    EXPECT_FALSE(std::isfinite(GMath::interpolateLinear(1.0f, 1.0f, 2.0f, 0.0f, 1.0f))) << "x0 == x1 is unguarded";
}

TEST(GMath, TolerancesAnglesGoldenRatio)
{
    // At zero the tolerance admits EPSILON but not 2 * EPSILON. NaN is never equal, not even to
    // itself.
    EXPECT_TRUE(GMath::isEqual(0.0f, GMath::EPSILON));
    EXPECT_FALSE(GMath::isEqual(0.0f, 2 * GMath::EPSILON));
    EXPECT_FALSE(GMath::isEqual(NaN, NaN));
    // With tolerance 0.2, values 0.1 apart count as near and values 0.3 apart do not.
    EXPECT_TRUE(GMath::isNearly(1.0f, 1.1f, 0.2f));
    EXPECT_FALSE(GMath::isNearly(1.0f, 1.3f, 0.2f));
    EXPECT_FLOAT_EQ(GMath::toDegrees(GMath::PI), 180.0f);
    EXPECT_FLOAT_EQ(GMath::toRadians(90.0f), GMath::HALF_PI);
    // The major part of PHI is 1, so it divides by PHI. The minor part of 10 is 10 - 10/PHI.
    EXPECT_FLOAT_EQ(GMath::goldenRatioMajor(GMath::PHI), 1.0f);
    EXPECT_FLOAT_EQ(GMath::goldenRatioMinor(10.0f), 10.0f - 10.0f / GMath::PHI);
    GMath a, b;
    a = b; // assignments of the stateless struct do nothing
    a = GMath();
}

TEST(GMath, PrintLines)
{
    // The capture collects log output, and sync() must succeed before lines are read.
    kit::LogCapture log;
    GMath::printConstants();
    GMath::printCounting();
    ASSERT_TRUE(log.sync());
    const QStringList lines = log.texts(qel::LOG_LEVEL_DEBUG);
    // Lines are found relative to the header, so earlier debug output does not matter. Offsets run
    // up to 20, so at least 21 lines from the header are required.
    const int first = lines.indexOf("Mathematics constants:");
    ASSERT_GE(first, 0);
    ASSERT_GE(lines.size(), first + 21);
    EXPECT_EQ(lines[first + 1], "  Basics:");
    // The text shows the float value of pi, not the double constant, printed to enough digits that
    // the float rounding is visible.
    EXPECT_EQ(lines[first + 2], "    PI                 = 3.141592741012573242187500");
    EXPECT_EQ(lines[first + 7], "    MIN_FLOAT          = 1.17549435082228750796874e-38");
    EXPECT_EQ(lines[first + 8], "    MAX_FLOAT          = 3.40282346638528859811704e+38");
    EXPECT_EQ(lines[first + 11], "    EPSILON            = 0.000000119209289550781250");
    EXPECT_EQ(lines[first + 16],
        "    EPSILON_DOUBLE     = 0.00000000000000022204460492503130808472633361816406250");
    EXPECT_EQ(lines[first + 19], "  Vector3:");
    EXPECT_EQ(lines[first + 20], "Counting mathematics objects - implement me - or delete me");
}

} // namespace
