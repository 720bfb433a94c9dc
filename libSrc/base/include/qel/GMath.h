#pragma once

// Float constants and small float helpers shared by the vectors, matrices,
// quaternions and geometry classes. Static members only.
//
// Kept as they are although they look odd; callers and stored values rely on them:
//  - MIN_GLONG / MAX_GLONG hold the 32-bit limits in 64-bit constants, so the
//    64-bit isValid rejects everything outside the open 32-bit range.
//  - MIN_DOUBLE is 0 and MAX_DOUBLE +inf: the double limits narrowed to float.
//  - clamp with crossed bounds (low > high) returns the low bound.
//  - interpolateLinear with x0 == x1 divides by zero: no guard.
//  - isEqual is tolerant (EPSILON); the vectors' == compares bit patterns.
//  - printCounting logs its "implement me" line.
//
// EPSILON, MIN_ONE, MAX_ONE, EPSILON_DOUBLE, PHI and INVERSE_PHI are computed
// while the library loads (0 before). The halving loops need IEEE arithmetic
// in the type's own precision: never build with -ffast-math.

#include "qel/BaseExport.h"

#include <math.h>

#include <cstdint>
#include <cstring>

namespace qel {

struct BASE_EXPORT GMath
{
    GMath() = default;
    GMath(const GMath &) = default;
    // Nothing per instance: assignments do nothing.
    GMath &operator=(const GMath &) { return *this; }
    GMath &operator=(GMath &&) { return *this; }

    static constexpr float MIN_FLOAT = 1.17549435e-38f;
    static constexpr float MAX_FLOAT = 3.40282347e+38f;
    static constexpr float MIN_DOUBLE = 0.0f;
    static constexpr float MAX_DOUBLE = __builtin_inff();
    static constexpr std::int32_t MIN_INT = -2147483647 - 1;
    static constexpr std::int32_t MAX_INT = 2147483647;
    static constexpr std::int64_t MIN_GLONG = -2147483647LL - 1;
    static constexpr std::int64_t MAX_GLONG = 2147483647LL;
    static constexpr float PI = 3.14159274f;
    static constexpr float TWO_PI = 6.28318548f;
    static constexpr float HALF_PI = 1.57079637f;
    static constexpr float RADIANS_TO_DEGREES = 57.2957764f;
    static constexpr float DEGREES_TO_RADIANS = 0.0174532924f;
    static constexpr float MIN_ONE_ALLOWED = 0.999999f;
    static constexpr float MAX_ONE_ALLOWED = 1.000001f;
    static constexpr float ZERO_TOLERANCE = 1e-6f;

    // Set at load (BaseInit.cpp).
    static float EPSILON;
    static float MIN_ONE;
    static float MAX_ONE;
    static double EPSILON_DOUBLE;
    static float PHI;
    static float INVERSE_PHI;

    // Unit-length warnings of the angle and rotation functions; true at load.
    static bool CHECK_NORMALIZING;

    static float abs(float x) { return ::fabsf(x); }
    // PI for x <= -1 and for not-a-number, 0 for x >= 1.
    static float acos(float x)
    {
        if (x > -1.0f)
            return x < 1.0f ? ::acosf(x) : 0.0f;
        return PI;
    }
    static float asin(float x) { return ::asinf(x); }
    static float cos(float x) { return ::cosf(x); }
    static float sin(float x) { return ::sinf(x); }
    static float tan(float x) { return ::tanf(x); }
    static float exp(float x) { return ::expf(x); }
    static float log(float x) { return ::logf(x); }
    static float floor(float x) { return ::floorf(x); }
    static float sqrt(float x) { return ::sqrtf(x); }
    static float pow(float base, float exponent) { return ::powf(base, exponent); }

    static int clamp(int value, int low, int high)
    {
        if (value < low)
            return low;
        return value > high ? high : value;
    }
    static float clamp(float value, float low, float high)
    {
        if (value < low)
            return low;
        return value > high ? high : value;
    }

    static bool isEqual(float a, float b) { return ::fabsf(a - b) <= EPSILON; }
    static bool isNearly(float a, float b, float tolerance) { return ::fabsf(a - b) <= tolerance; }
    static bool isValid(std::int32_t value) { return MIN_INT < value && value < MAX_INT; }
    static bool isValid(std::int64_t value) { return MIN_GLONG < value && value < MAX_GLONG; }
    static bool isValid(float value) { return MIN_FLOAT < value && value < MAX_FLOAT; }

    static float interpolateLinear(float t, float a, float b) { return (1.0f - t) * a + t * b; }
    static float interpolateLinear(float x0, float x1, float x, float y0, float y1)
    {
        return ((y1 - y0) / (x1 - x0)) * (x - x0) + y0;
    }

    // Halves away from zero.
    static float round(float x, unsigned int digits)
    {
        const float f = ::powf(10.0f, static_cast<float>(digits));
        const float v = f * x;
        const double r = v >= 0.0f ? ::floor(static_cast<double>(v) + 0.5) : ::ceil(static_cast<double>(v) - 0.5);
        return static_cast<float>(r) / f;
    }

    static float goldenRatioMajor(float x) { return x / PHI; }
    static float goldenRatioMinor(float x) { return x - x / PHI; }
    static float toDegrees(float radians) { return radians * RADIANS_TO_DEGREES; }
    static float toRadians(float degrees) { return degrees * DEGREES_TO_RADIANS; }

    // The smallest power of two that still changes 1 when added to it.
    static float computeMachineEpsilonFloat();
    static double computeMachineEpsilonDouble();

    // DEBUG lines.
    static void printConstants();
    static void printCounting();
};

namespace detail {

// Equal bit patterns (0 and -0 differ; a not-a-number may equal itself).
inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// Truncation toward zero to 64 bits; not-a-number and values outside the
// 64-bit range give INT64_MIN, as the processor's conversion does, without
// the undefined behaviour of a plain cast.
inline std::int64_t truncToInt64(double v)
{
    if (v > -9223372036854775808.0 && v < 9223372036854775808.0)
        return static_cast<std::int64_t>(v);
    return INT64_MIN;
}

// Two's-complement wrapping sum and difference of 64-bit values (no overflow trap).
inline std::int64_t wrapAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t wrapSub(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
// The 32-bit signed difference of the low 32 bits of two values.
inline std::int32_t sub32(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace detail

} // namespace qel
