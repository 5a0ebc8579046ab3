#pragma once

#include "AlignedMemory.h"

#include <cstdint>
#include <vector>

namespace qordsp
{

/** A FIR followed by keeping every factor-th sample (starting with the first),
    computing only the kept outputs. The signal is handed over phase-planar (plane p
    holds samples factor × i + p), so every tap reads one contiguous run, and the taps
    are summed in their natural order, as the FIR would sum them. The planes keep the
    history the taps reach back to across calls. */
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
    int32_t past;         // history each plane keeps: the furthest a tap reaches back
    int32_t planeStride;
    AlignedArray<float> planes;
    std::vector<float> weights;
    std::vector<const float*> sources; // where tap k reads sample factor × 0 − k
};

} // namespace qordsp
