#include "PolyphaseDecimator.h"
#include "VectorOps.h"

#include <algorithm>

namespace qordsp
{

namespace
{
    constexpr int32_t floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));
}

PolyphaseDecimator::PolyphaseDecimator (const float* taps, int32_t tapCount, int32_t maxBlock)
    : past (tapCount / factor),
      planeStride ((tapCount / factor + maxBlock + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment),
      planes ((std::size_t) (factor * planeStride)),
      weights (taps, taps + tapCount)
{
    // Sample factor × i − k, with k = factor × a + b, is sample i − a of plane 0 when b
    // is 0, else sample i − a − 1 of plane factor − b.
    for (int32_t k = 0; k < tapCount; ++k)
    {
        const auto a = k / factor, b = k % factor;
        sources.push_back (b == 0 ? plane (0) - a : plane (factor - b) - a - 1);
    }
}

void PolyphaseDecimator::process (float* out, int32_t n) noexcept
{
    vec::weightedSum (sources.data(), weights.data(), (int32_t) weights.size(), out, n);

    for (int32_t p = 0; p < factor; ++p)
        std::copy (plane (p) + n - past, plane (p) + n, plane (p) - past);
}

} // namespace qordsp
