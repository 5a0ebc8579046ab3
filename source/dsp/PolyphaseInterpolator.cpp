/*
 * Upsamples by four. The taps are regrouped into one contiguous set per output phase, and each
 * phase is summed over delayed views of a history buffer that ends with the new block.
 */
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
    // For example, 16 taps put phase 1's h1, h5, h9 and h13 at indices 4..7.
    for (int32_t p = 0; p < factor; ++p)
        for (int32_t a = 0; a < tapsPerPhase; ++a)
            phaseTaps[(std::size_t) (p * tapsPerPhase + a)] = taps[factor * a + p];

    const auto* block = history.data() + tapsPerPhase - 1;
    for (int32_t a = 0; a < tapsPerPhase; ++a)
        delayed.push_back (block - a);
}

void PolyphaseInterpolator::process (const float* x, int32_t n, float* const* planes) noexcept
{
    const auto past = tapsPerPhase - 1;
    auto* block = history.data() + past;
    vec::copy (x, block, n);

    for (int32_t p = 0; p < factor; ++p)
        vec::weightedSum (delayed.data(), phaseTaps.data() + p * tapsPerPhase, tapsPerPhase, planes[p], n);

    // Moves the last tapsPerPhase − 1 inputs to the front for the next call.
    std::copy (block + n - past, block + n, history.data());
}

} // namespace qordsp
