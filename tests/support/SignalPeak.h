#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quillon::test
{

/** The largest magnitude from sample `from` on. */
inline float peakOf (const std::vector<float>& x, size_t from = 0)
{
    float p = 0;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

} // namespace quillon::test
