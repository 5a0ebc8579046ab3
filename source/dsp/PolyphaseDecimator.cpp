#include "PolyphaseDecimator.h"
#include "VectorOps.h"

#include <algorithm>

namespace qordsp
{

namespace
{
    constexpr int32_t floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));
}

PolyphaseDecimator::PolyphaseDecimator (const float* h, int32_t count, int32_t maxBlock)
    : tapCount (count),
      past (count / factor),
      planeStride ((count / factor + maxBlock + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment),
      taps ((std::size_t) count),
      planes ((std::size_t) (factor * planeStride))
{
    // Sample factor × i − k, with k = factor × a + b, is sample i − a of plane 0 when b
    // is 0, else sample i − a − 1 of plane factor − b.
    for (int32_t k = 0; k < count; ++k)
    {
        const auto a = k / factor, b = k % factor;
        taps[(std::size_t) k] = { h[k], b == 0 ? 0 : factor - b, b == 0 ? a : a + 1 };
    }
}

void PolyphaseDecimator::process (float* out, int32_t n) noexcept
{
    const auto sampleAt = [this] (const Tap& t) { return plane (t.plane) - t.delay; };

    vec::multiply (sampleAt (taps[0]), taps[0].gain, out, n);

    for (int32_t k = 1; k < tapCount; ++k)
        vec::multiplyAdd (sampleAt (taps[(std::size_t) k]), taps[(std::size_t) k].gain, out, n);

    for (int32_t p = 0; p < factor; ++p)
        std::copy (plane (p) + n - past, plane (p) + n, plane (p) - past);
}

} // namespace qordsp
