#pragma once

#include "AlignedMemory.h"
#include "ComplexFft.h"
#include "RealFft.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qordsp
{

/** One level of a partitioned convolution: a run of equal partitions of the response
    (hop taps each, the last possibly shorter) held as spectra, and a delay line of the
    spectra of the input windows seen at the level's hop (overlap-save: each window is
    the fftSize newest input samples, fftSize >= hop + longest partition − 1).

    lanes signals are convolved with the same response: one through a real transform,
    two as the parts of one complex signal, which the real response keeps apart.

    Partition k applied to a window adds to the hop of output that starts k − 1 hops,
    plus the level's first tap, after the window's end. The spectra are pre-scaled for
    FFTW's unnormalised inverse. */
template <int32_t lanes>
class PartitionStage
{
public:
    static_assert (lanes == 1 || lanes == 2);

    /** A pointer per lane: windows of fftSize samples in, or the samples a call returns. */
    using Lanes = std::array<const float*, (std::size_t) lanes>;

    /** taps: the level's tapCount taps (a partial last partition is zero-padded). */
    PartitionStage (const float* taps, int32_t tapCount, int32_t hop, int32_t fftSize);

    int32_t hop() const noexcept        { return hopSize; }
    int32_t fftSize() const noexcept    { return fft.size(); }
    int32_t partitions() const noexcept { return partitionCount; }

    /** Transforms the windows into the newest delay-line entry. */
    void push (const Lanes& windows) noexcept;

    /** Sum = Σ (k >= first) partition k × the entry pushed k − first hops ago: all these
        partitions add to the hop of output that starts first − 1 hops, plus the level's
        first tap, after the newest window's end. */
    void accumulate (int32_t first) noexcept;

    /** The inverse transform of the sum: the last hop samples of each lane are the output
        the sum describes. fftSize samples a lane, valid until the next call of the stage. */
    Lanes inverseOfSum() noexcept;

    /** Convolves the windows with partition 0 alone, leaving the sum and the delay line
        untouched: the last hop of each lane's returned samples are exact. */
    Lanes convolveWithFirst (const Lanes& windows) noexcept;

    /** False when the sum holds nothing (accumulate found no partition to add). */
    bool sumHoldsAnything() const noexcept { return sumUsed; }

private:
    using Fft = std::conditional_t<lanes == 1, RealFft, ComplexFft>;

    vec::SplitComplex spectrumAt (AlignedArray<float>& store, int32_t index) noexcept;
    float* timeLane (int32_t lane) noexcept { return time.data() + lane * fft.size(); }
    void transformWindows (Lanes windows, vec::SplitComplex into) noexcept;
    Lanes inverse (vec::ConstSplitComplex spectrum) noexcept;

    int32_t hopSize;
    int32_t partitionCount;
    Fft fft;
    int32_t stride; // floats per stored spectrum part, a multiple of the alignment

    AlignedArray<float> partitionSpectra; // partition k: re at 2k × stride, im after it
    AlignedArray<float> delayLine;        // same layout, one entry per partition
    std::vector<vec::ConstSplitComplex> partitionList;
    std::vector<vec::ConstSplitComplex> entryList; // entry i mod partitions at i, for i < 2 × partitions
    AlignedArray<float> sum;              // re, im
    AlignedArray<float> windowSpectra;    // the windows' spectrum and its product, for convolveWithFirst
    AlignedArray<float> time;             // fftSize samples a lane, in and out of the transforms
    int32_t newest = 0; // entries age with their index: the one pushed d hops before newest is at newest + d
    bool sumUsed = false;
};

} // namespace qordsp
