#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace qordsp::fastmath
{

/** Branch-free single-precision functions, inline so that loops calling them stay
    vectorisable. Choices between pieces are bit selections rather than conditional
    expressions, which compilers only vectorise when told floating point never traps. */

inline float select (bool condition, float ifTrue, float ifFalse) noexcept
{
    const auto mask = -(int32_t) condition;
    return std::bit_cast<float> ((std::bit_cast<int32_t> (ifTrue) & mask) | (std::bit_cast<int32_t> (ifFalse) & ~mask));
}

/** min (a, limit) for a and limit not negative: their bit patterns order like integers. */
inline float minNonNegative (float a, float limit) noexcept
{
    const auto ab = std::bit_cast<int32_t> (a);
    const auto lb = std::bit_cast<int32_t> (limit);
    return std::bit_cast<float> (ab < lb ? ab : lb);
}

/** e^y for 0 <= y <= 20, within one unit in the last place. */
inline float expSmallRange (float y) noexcept
{
    // y = k ln 2 + r with |r| <= ln 2 / 2; ln 2 is split so that k × ln2High is exact.
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2High = 0.693145751953125f;
    constexpr float ln2Low = 1.428606765330187045e-06f;
    constexpr float roundingShift = 12582912.0f; // 1.5 × 2^23: adding it rounds to an integer

    const float kf = (y * log2e + roundingShift) - roundingShift;
    const float r = (y - kf * ln2High) - kf * ln2Low;

    // Taylor terms to r^7: the remainder is below 6e-9 for |r| <= 0.347.
    float p = 1.0f / 5040.0f;
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;

    const auto scale = std::bit_cast<float> ((int32_t) ((int32_t) kf + 127) << 23);
    return p * scale;
}

/** tanh (x) within two units in the last place: below 0.625 an odd polynomial fitted
    to tanh (under one unit), above it 1 − 2 / (e^2|x| + 1) (about 1.5 units), which
    reaches ±1 exactly from |x| = 10 on. A NaN stays NaN. */
inline float tanh (float x) noexcept
{
    const float a = std::fabs (x);

    const float z = a * a;
    float p = -5.7154211198e-03f;
    p = p * z + 2.0648978462e-02f;
    p = p * z - 5.3742941106e-02f;
    p = p * z + 1.3331483513e-01f;
    p = p * z - 3.3333283573e-01f;
    const float nearZero = a + a * z * p;

    const float e = expSmallRange (2.0f * minNonNegative (a, 10.0f));
    const float away = 1.0f - 2.0f / (e + 1.0f);

    return std::copysign (select (! (a >= 0.625f), nearZero, away), x);
}

} // namespace qordsp::fastmath
