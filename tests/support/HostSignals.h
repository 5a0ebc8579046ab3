#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quillon::test
{

/** Deterministic noise at a quarter of full scale, the same on every platform. */
inline std::vector<float> hostNoise (size_t length, unsigned seed = 7)
{
    std::vector<float> x (length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.25f;
    }
    return x;
}

/** The largest magnitude from sample `from` on. */
inline float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float p = 0;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

} // namespace quillon::test
