#include "PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

namespace qordsp
{

namespace
{
    constexpr int32_t dotLanes = 8;

    int32_t nextPowerOfTwo (int32_t n) noexcept
    {
        int32_t p = 1;
        while (p < n)
            p *= 2;
        return p;
    }
}

PartitionedConvolver::PartitionedConvolver (const float* response, int32_t length, int32_t blockSize)
    : partitionLayout (choosePartitionLayout (length, blockSize)),
      baseHop (partitionLayout.baseHop),
      transformedHeadFrom (shortestTransformedHead (partitionLayout.levels[0]))
{
    stages.reserve (partitionLayout.levels.size());
    int32_t longestWindow = 0;
    int32_t furthestAhead = baseHop;

    for (const auto& level : partitionLayout.levels)
    {
        const auto taps = std::min (level.partitions * level.hop, std::max (0, length - level.firstTap));
        stages.emplace_back (response + level.firstTap, taps, level.hop, level.fftSize);
        longestWindow = std::max (longestWindow, level.fftSize);
        furthestAhead = std::max (furthestAhead, level.firstTap);
    }

    samplesSinceTransform.assign (stages.size(), 0);

    const auto headTaps = std::clamp (length, 0, baseHop);
    const auto paddedHead = (baseHop + dotLanes - 1) / dotLanes * dotLanes;
    headTapsReversed = AlignedArray<float> ((std::size_t) paddedHead);
    for (int32_t k = 0; k < headTaps; ++k)
        headTapsReversed[(std::size_t) (paddedHead - 1 - k)] = response[k];

    // A multiple of the alignment, so that whole blocks keep the base level's windows aligned.
    constexpr auto floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));
    historyKept = (std::max (longestWindow, paddedHead + baseHop) + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment;
    history = AlignedArray<float> ((std::size_t) (2 * historyKept + baseHop));
    historyEnd = historyKept; // a silent past

    const auto ringSize = nextPowerOfTwo (furthestAhead);
    pending = AlignedArray<float> ((std::size_t) ringSize);
    pendingMask = ringSize - 1;
}

void PartitionedConvolver::process (const float* in, float* out, int32_t n) noexcept
{
    while (n > 0)
    {
        const auto run = std::min (n, baseHop - blockPhase);
        appendInput (in, run);

        if (blockPhase == 0 && run == baseHop)
            processWholeBlock (out);
        else
            processPartOfBlock (out, run);

        blockPhase += run;

        if (blockPhase == baseHop)
        {
            blockPhase = 0;
            completeBlock();
        }

        in += run;
        out += run;
        n -= run;
    }
}

void PartitionedConvolver::appendInput (const float* in, int32_t n) noexcept
{
    if (historyEnd + n > (int32_t) history.size())
    {
        std::memmove (history.data(), history.data() + historyEnd - historyKept, (std::size_t) historyKept * sizeof (float));
        historyEnd = historyKept;
    }

    vec::copy (in, history.data() + historyEnd, n);
    historyEnd += n;
}

const float* PartitionedConvolver::newestInput (int32_t count) const noexcept
{
    return history.data() + historyEnd - count;
}

void PartitionedConvolver::processWholeBlock (float* out) noexcept
{
    auto& base = stages[0];
    base.push (newestInput (base.fftSize()));
    base.accumulate (0);
    vec::copy (base.inverseOfSum() + base.fftSize() - baseHop, out, baseHop);
    takePending (out, baseHop);
    newestPushed = true;
}

void PartitionedConvolver::processPartOfBlock (float* out, int32_t n) noexcept
{
    auto& base = stages[0];

    // The block does not arrive whole: the later partitions' share of it, which needs
    // no input from it, goes to the pending output first.
    if (blockPhase == 0)
    {
        base.accumulate (1);

        if (base.sumHoldsAnything())
            addToPending (0, base.inverseOfSum() + base.fftSize() - baseHop, baseHop);
    }

    if (n >= transformedHeadFrom)
        vec::copy (base.convolveWithFirst (newestInput (base.fftSize())) + base.fftSize() - n, out, n);
    else
        computeHeadDirectly (out, n);

    takePending (out, n);
}

void PartitionedConvolver::computeHeadDirectly (float* out, int32_t n) noexcept
{
    const auto taps = (int32_t) headTapsReversed.size();
    const auto* x = newestInput (n + taps - 1);

    for (int32_t i = 0; i < n; ++i)
        out[i] = vec::dot (headTapsReversed.data(), x + i, taps);
}

void PartitionedConvolver::completeBlock() noexcept
{
    auto& base = stages[0];

    if (! newestPushed)
        base.push (newestInput (base.fftSize()));

    newestPushed = false;

    for (std::size_t l = 1; l < stages.size(); ++l)
    {
        auto& stage = stages[l];
        samplesSinceTransform[l] += baseHop;

        if (samplesSinceTransform[l] < stage.hop())
            continue;

        samplesSinceTransform[l] = 0;
        stage.push (newestInput (stage.fftSize()));
        stage.accumulate (0);

        // Partition k of a level starting at s hops covers the hop s + k hops after
        // its window: s − 1 hops after the one that starts now.
        const auto ahead = partitionLayout.levels[l].firstTap - stage.hop();
        addToPending (ahead, stage.inverseOfSum() + stage.fftSize() - stage.hop(), stage.hop());
    }
}

void PartitionedConvolver::addToPending (int32_t offset, const float* src, int32_t n) noexcept
{
    pendingReach = std::max (pendingReach, offset + n);
    const auto start = (pendingStart + offset) & pendingMask;
    const auto first = std::min (n, pendingMask + 1 - start);
    vec::add (src, pending.data() + start, first);
    vec::add (src + first, pending.data(), n - first);
}

void PartitionedConvolver::takePending (float* out, int32_t n) noexcept
{
    // Only what was written is read and cleared: the base level alone, fed whole
    // blocks, never writes here.
    const auto used = std::min (n, pendingReach);
    const auto first = std::min (used, pendingMask + 1 - pendingStart);
    vec::add (pending.data() + pendingStart, out, first);
    vec::zero (pending.data() + pendingStart, first);
    vec::add (pending.data(), out + first, used - first);
    vec::zero (pending.data(), used - first);
    pendingStart = (pendingStart + n) & pendingMask;
    pendingReach = std::max (0, pendingReach - n);
}

} // namespace qordsp
