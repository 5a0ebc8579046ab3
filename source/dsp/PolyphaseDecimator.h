#pragma once

#include "AlignedMemory.h"

#include <cstdint>

namespace qordsp
{

/** A FIR followed by keeping every factor-th sample (starting with the first),
    computing only the kept outputs. The signal is handed over phase-planar (plane p
    holds samples factor × i + p), so every tap is one contiguous multiply-add, and the
    taps are applied in their natural order, as the FIR would sum them. The planes keep
    the history the taps reach back to across calls. */
class PolyphaseDecimator
{
public:
    static constexpr int32_t factor = 4;

    /** tapCount a multiple of factor; blocks of up to maxBlock output samples. */
    PolyphaseDecimator (const float* taps, int32_t tapCount, int32_t maxBlock);

    /** Where the next block's samples of phase p go (up to maxBlock of them). */
    float* plane (int32_t p) noexcept { return planes.data() + p * planeStride + past; }

    /** out[i] = Σ_k h[k] × s[factor × i − k] for i < n, from the n samples written to
        each plane; then the planes move on by n. */
    void process (float* out, int32_t n) noexcept;

private:
    struct Tap
    {
        float gain;
        int32_t plane;
        int32_t delay; // in samples of the plane
    };

    int32_t tapCount;
    int32_t past;         // history each plane keeps: the furthest delay
    int32_t planeStride;
    AlignedArray<Tap> taps;
    AlignedArray<float> planes;
};

} // namespace qordsp
