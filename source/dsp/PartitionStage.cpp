#include "PartitionStage.h"

#include <algorithm>

namespace qordsp
{

namespace
{
    constexpr int32_t floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));

    int32_t roundUpToAlignment (int32_t n) noexcept
    {
        return (n + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment;
    }
}

PartitionStage::PartitionStage (const float* taps, int32_t tapCount, int32_t hop, int32_t fftSize)
    : hopSize (hop),
      partitionCount (std::max (1, (tapCount + hop - 1) / hop)),
      fft (fftSize),
      stride (roundUpToAlignment (fft.bins())),
      partitionSpectra ((std::size_t) (2 * stride * partitionCount)),
      delayLine ((std::size_t) (2 * stride * partitionCount)),
      sum ((std::size_t) (2 * stride)),
      windowSpectra ((std::size_t) (4 * stride)),
      time ((std::size_t) fftSize)
{
    const float scale = 1.0f / (float) fftSize;

    for (int32_t k = 0; k < partitionCount; ++k)
    {
        const auto first = k * hop;
        const auto count = std::min (hop, tapCount - first);
        vec::zero (time.data(), fftSize);
        vec::multiply (taps + first, scale, time.data(), count);
        fft.forward (time.data(), spectrumAt (partitionSpectra, k));
    }
}

vec::SplitComplex PartitionStage::spectrumAt (AlignedArray<float>& store, int32_t index) noexcept
{
    auto* re = store.data() + 2 * stride * index;
    return { re, re + stride };
}

void PartitionStage::transformWindow (const float* window, vec::SplitComplex into) noexcept
{
    // The window sits anywhere in the caller's history; FFTW wants our alignment.
    vec::copy (window, time.data(), fft.size());
    fft.forward (time.data(), into);
}

void PartitionStage::push (const float* window) noexcept
{
    newest = newest + 1 == partitionCount ? 0 : newest + 1;
    transformWindow (window, spectrumAt (delayLine, newest));
}

void PartitionStage::accumulate (int32_t first) noexcept
{
    const auto bins = fft.bins();
    const auto total = spectrumAt (sum, 0);
    auto entry = newest;
    sumUsed = false;

    for (int32_t k = first; k < partitionCount; ++k)
    {
        const auto x = spectrumAt (delayLine, entry);
        const auto h = spectrumAt (partitionSpectra, k);

        if (sumUsed)
            vec::complexMultiplyAccumulate (x, h, total, bins);
        else
            vec::complexMultiply (x, h, total, bins);

        sumUsed = true;
        entry = entry == 0 ? partitionCount - 1 : entry - 1;
    }
}

void PartitionStage::accumulateNewestWithFirst() noexcept
{
    const auto x = spectrumAt (delayLine, newest);
    const auto h = spectrumAt (partitionSpectra, 0);

    if (sumUsed)
        vec::complexMultiplyAccumulate (x, h, spectrumAt (sum, 0), fft.bins());
    else
        vec::complexMultiply (x, h, spectrumAt (sum, 0), fft.bins());

    sumUsed = true;
}

const float* PartitionStage::inverseOfSum() noexcept
{
    fft.inverse (spectrumAt (sum, 0), time.data());
    return time.data();
}

const float* PartitionStage::convolveWithFirst (const float* window) noexcept
{
    const auto spectrum = spectrumAt (windowSpectra, 0);
    const auto product = spectrumAt (windowSpectra, 1);
    transformWindow (window, spectrum);
    vec::complexMultiply (spectrum, spectrumAt (partitionSpectra, 0), product, fft.bins());
    fft.inverse (product, time.data());
    return time.data();
}

} // namespace qordsp
