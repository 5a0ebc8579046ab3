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

template <int32_t lanes>
PartitionStage<lanes>::PartitionStage (const float* taps, int32_t tapCount, int32_t hop, int32_t fftSize)
    : hopSize (hop),
      partitionCount (std::max (1, (tapCount + hop - 1) / hop)),
      fft (fftSize),
      stride (roundUpToAlignment (fft.slots())),
      partitionSpectra ((std::size_t) (2 * stride * partitionCount)),
      delayLine ((std::size_t) (2 * stride * partitionCount)),
      sum ((std::size_t) (2 * stride)),
      windowSpectra ((std::size_t) (4 * stride)),
      time ((std::size_t) (lanes * fftSize))
{
    const float scale = 1.0f / (float) fftSize;

    for (int32_t k = 0; k < partitionCount; ++k)
    {
        // A real response: as a complex signal its imaginary part, lane 1, stays silent.
        const auto first = k * hop;
        const auto count = std::min (hop, tapCount - first);
        vec::zero (timeLane (0), fftSize);
        vec::multiply (taps + first, scale, timeLane (0), count);

        if constexpr (lanes == 1)
            fft.forward (timeLane (0), spectrumAt (partitionSpectra, k));
        else
            fft.forward (timeLane (0), timeLane (1), spectrumAt (partitionSpectra, k));

        partitionList.push_back (spectrumAt (partitionSpectra, k));
    }

    for (int32_t i = 0; i < 2 * partitionCount; ++i)
        entryList.push_back (spectrumAt (delayLine, i % partitionCount));
}

template <int32_t lanes>
vec::SplitComplex PartitionStage<lanes>::spectrumAt (AlignedArray<float>& store, int32_t index) noexcept
{
    auto* re = store.data() + 2 * stride * index;
    return { re, re + stride };
}

template <int32_t lanes>
void PartitionStage<lanes>::transformWindows (Lanes windows, vec::SplitComplex into) noexcept
{
    // FFTW's plans were made for our alignment; a window elsewhere is copied first.
    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        if (reinterpret_cast<std::uintptr_t> (windows[lane]) % sampleAlignment != 0)
        {
            vec::copy (windows[lane], timeLane (lane), fft.size());
            windows[lane] = timeLane (lane);
        }
    }

    if constexpr (lanes == 1)
        fft.forward (windows[0], into);
    else
        fft.forward (windows[0], windows[1], into);
}

template <int32_t lanes>
typename PartitionStage<lanes>::Lanes PartitionStage<lanes>::inverse (vec::ConstSplitComplex spectrum) noexcept
{
    if constexpr (lanes == 1)
    {
        fft.inverse (spectrum, timeLane (0));
        return { timeLane (0) };
    }
    else
    {
        fft.inverse (spectrum, timeLane (0), timeLane (1));
        return { timeLane (0), timeLane (1) };
    }
}

template <int32_t lanes>
void PartitionStage<lanes>::push (const Lanes& windows) noexcept
{
    newest = newest == 0 ? partitionCount - 1 : newest - 1;
    transformWindows (windows, spectrumAt (delayLine, newest));
}

template <int32_t lanes>
void PartitionStage<lanes>::accumulate (int32_t first) noexcept
{
    sumUsed = first < partitionCount;

    if (! sumUsed)
        return;

    const auto* entries = entryList.data() + newest;
    const auto* partitions = partitionList.data() + first;

    if constexpr (lanes == 1)
        vec::sumOfSpectrumProducts (entries, partitions, partitionCount - first, spectrumAt (sum, 0), fft.slots());
    else
        vec::sumOfComplexProducts (entries, partitions, partitionCount - first, spectrumAt (sum, 0), fft.slots());
}

template <int32_t lanes>
typename PartitionStage<lanes>::Lanes PartitionStage<lanes>::inverseOfSum() noexcept
{
    return inverse (spectrumAt (sum, 0));
}

template <int32_t lanes>
typename PartitionStage<lanes>::Lanes PartitionStage<lanes>::convolveWithFirst (const Lanes& windows) noexcept
{
    const auto spectrum = spectrumAt (windowSpectra, 0);
    const auto product = spectrumAt (windowSpectra, 1);
    transformWindows (windows, spectrum);

    if constexpr (lanes == 1)
        vec::multiplySpectra (spectrum, spectrumAt (partitionSpectra, 0), product, fft.slots());
    else
        vec::multiplyComplex (spectrum, spectrumAt (partitionSpectra, 0), product, fft.slots());

    return inverse (product);
}

template class PartitionStage<1>;
template class PartitionStage<2>;

} // namespace qordsp
