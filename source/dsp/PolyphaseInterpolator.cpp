#include "PolyphaseInterpolator.h"
#include "VectorOps.h"

#include <algorithm>

namespace qordsp
{

PolyphaseInterpolator::PolyphaseInterpolator (const float* taps, int32_t tapCount, int32_t maxBlock)
    : tapsPerPhase (tapCount / factor),
      phaseTaps ((std::size_t) tapCount),
      history ((std::size_t) (tapCount / factor - 1 + maxBlock))
{
    for (int32_t p = 0; p < factor; ++p)
        for (int32_t a = 0; a < tapsPerPhase; ++a)
            phaseTaps[(std::size_t) (p * tapsPerPhase + a)] = taps[factor * a + p];
}

void PolyphaseInterpolator::process (const float* x, int32_t n, float* const* planes) noexcept
{
    const auto past = tapsPerPhase - 1;
    auto* block = history.data() + past;
    vec::copy (x, block, n);

    for (int32_t p = 0; p < factor; ++p)
    {
        const auto* h = phaseTaps.data() + p * tapsPerPhase;
        vec::multiply (block, h[0], planes[p], n);

        for (int32_t a = 1; a < tapsPerPhase; ++a)
            vec::multiplyAdd (block - a, h[a], planes[p], n);
    }

    std::copy (block + n - past, block + n, history.data());
}

} // namespace qordsp
