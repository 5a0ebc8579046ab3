/*
 * Applies the dynamics curve and dry/wet mix to oversampled samples in place. At run time it picks
 * an AVX2-compiled copy of the kernel when the CPU reports AVX2, and the default build otherwise;
 * both run the same loop body.
 */
#include "Waveshaper.h"
#include "CpuFeatures.h"
#include "FastMath.h"

#include <cmath>

namespace qordsp
{

namespace
{
    [[gnu::always_inline]] inline void shapeAndMixKernel (float* __restrict u, int32_t n, float drive, float mix) noexcept
    {
        // With mix 1 only the shaped signal remains; with mix 0 the output is 4u, the dry signal
        // unshaped.
        const float dryGain = 1.0f - mix;

        for (int32_t i = 0; i < n; ++i)
        {
            const float dry = u[i] * 4.0f; // restores the level zero-stuffing by 4 takes away
            const float v = u[i] * drive;
            const float t = fastmath::tanh (v);
            // At v = 0, t = 0, so a, b and s are all 0: silence passes through as silence.
            const float a = v * 0.4135f - t * 0.20716f;
            const float b = v * 0.1135f - std::fabs (v) * 0.07648f;
            const float s = (a + b) * 1.18f;
            u[i] = s * mix + dry * dryGain;
        }
    }

#if QORDSP_HAS_AVX2_TWINS
    QORDSP_AVX2_TWIN void shapeAndMixAvx2 (float* __restrict u, int32_t n, float drive, float mix) noexcept
    {
        shapeAndMixKernel (u, n, drive, mix);
    }
#endif
}

void shapeAndMix (float* __restrict u, int32_t n, float drive, float mix) noexcept
{
#if QORDSP_HAS_AVX2_TWINS
    if (cpu::hasAvx2())
        return shapeAndMixAvx2 (u, n, drive, mix);
#endif
    shapeAndMixKernel (u, n, drive, mix);
}

} // namespace qordsp
