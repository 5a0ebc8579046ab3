#include "PartitionStage.h"

#include <algorithm>
#include <cstdint>

namespace qordsp
{

namespace
{
    constexpr int32_t floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));
    static_assert (floatsPerAlignment % vec::spectrumLanes == 0, "a stride must hold whole groups of slots");

    int32_t roundUpToAlignment (int32_t n) noexcept
    {
        return (n + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment;
    }
}

PartitionStage::PartitionStage (const float* taps, int32_t tapCount, int32_t hop, int32_t fftSize)
    : hopSize (hop),
      partitionCount (std::max (1, (tapCount + hop - 1) / hop)),
      fft (fftSize),
      stride (roundUpToAlignment (fft.slots())),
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
        partitionList.push_back (spectrumAt (partitionSpectra, k));
    }

    for (int32_t i = 0; i < 2 * partitionCount; ++i)
        entryList.push_back (spectrumAt (delayLine, i % partitionCount));
}

vec::SplitComplex PartitionStage::spectrumAt (AlignedArray<float>& store, int32_t index) noexcept
{
    auto* re = store.data() + 2 * stride * index;
    return { re, re + stride };
}

void PartitionStage::transformWindow (const float* window, vec::SplitComplex into) noexcept
{
    // FFTW's plans were made for our alignment; a window elsewhere is copied first.
    if (reinterpret_cast<std::uintptr_t> (window) % sampleAlignment != 0)
    {
        vec::copy (window, time.data(), fft.size());
        window = time.data();
    }

    fft.forward (window, into);
}

void PartitionStage::push (const float* window) noexcept
{
    newest = newest == 0 ? partitionCount - 1 : newest - 1;
    transformWindow (window, spectrumAt (delayLine, newest));
}

void PartitionStage::accumulate (int32_t first) noexcept
{
    sumUsed = first < partitionCount;

    if (sumUsed)
        vec::sumOfSpectrumProducts (entryList.data() + newest, partitionList.data() + first, partitionCount - first,
                                    spectrumAt (sum, 0), fft.slots());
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
    vec::multiplySpectra (spectrum, spectrumAt (partitionSpectra, 0), product, fft.slots());
    fft.inverse (product, time.data());
    return time.data();
}

} // namespace qordsp
