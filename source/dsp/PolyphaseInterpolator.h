#pragma once

#include "AlignedMemory.h"

#include <cstdint>
#include <vector>

namespace qordsp
{

/** Upsampling by factor: zero-stuffing followed by a FIR, computed per phase. Output
    sample factor × i + p is Σ_a h[factor × a + p] × x[i − a], exactly what the FIR
    computes over the zero-stuffed signal (summed in the same order of taps) without
    the products with zeros. The input history carries across calls. */
class PolyphaseInterpolator
{
public:
    static constexpr int32_t factor = 4;

    /** tapCount a multiple of factor; blocks of up to maxBlock input samples. */
    PolyphaseInterpolator (const float* taps, int32_t tapCount, int32_t maxBlock);

    /** planes[p][i] = output sample factor × i + p, for i < n <= maxBlock. */
    void process (const float* x, int32_t n, float* const* planes) noexcept;

private:
    int32_t tapsPerPhase;
    AlignedArray<float> phaseTaps;       // phase p's taps from p × tapsPerPhase
    AlignedArray<float> history;         // tapsPerPhase − 1 past inputs, then the block
    std::vector<const float*> delayed;   // the block delayed by a samples, for each tap a
};

} // namespace qordsp
