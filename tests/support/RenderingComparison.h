#pragma once

#include "SignalPeak.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

/** Comparing two renderings of the same input through a plug-in, channel by channel. */
namespace quillon::test
{

using Channels = std::vector<std::vector<float>>;

/** The first frame at or after `from` where the two renderings differ by more than tolerance, or -1. */
inline long firstDifference (const Channels& a, const Channels& b, size_t from = 0, float tolerance = 1.0e-6f)
{
    for (size_t i = from; i < a[0].size(); ++i)
        for (size_t c = 0; c < a.size(); ++c)
            if (std::abs (a[c][i] - b[c][i]) > tolerance)
                return (long) i;

    return -1;
}

/** The largest difference between two renderings from frame `from` on. */
inline float maxDifference (const Channels& a, const Channels& b, size_t from)
{
    float d = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = from; i < a[c].size(); ++i)
            d = std::max (d, std::abs (a[c][i] - b[c][i]));
    return d;
}

inline float peakOf (const Channels& x)
{
    float peak = 0.0f;
    for (const auto& channel : x)
        peak = std::max (peak, peakOf (channel));
    return peak;
}

/** Two renderings that took different paths to the same settings agree only up to
    the rounding of the single-precision filters, which the 20 Hz high-pass magnifies
    (its states run some 1e5 times its input) and forgets slowly: about 2e-3 of the
    peak once a quarter of a second has passed. */
inline float roundingTolerance (const Channels& reference)
{
    return 5.0e-3f * peakOf (reference);
}

/** Frames from a change of response until the new one is fully heard: the new
    convolution first hears as much input as its response is long (23.2 ms), then
    cross-fades over 10 ms. */
inline size_t responseChangeFrames (double rate)
{
    return (size_t) std::ceil (rate * (1024.0 / 44100.0 + 0.01));
}

} // namespace quillon::test
