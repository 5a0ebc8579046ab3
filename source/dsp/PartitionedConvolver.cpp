/*
 * Computes zero-latency partitioned convolution over blocks of any length. process cuts the input
 * at base-hop boundaries and appends each run to a per-lane history. A whole, aligned block takes
 * its output from the base stage. Any other run takes partition 0's share on its own, plus the
 * later partitions' share computed at the block's start. At each block boundary, completeBlock
 * pushes the finished window and runs each later stage whose hop has gone by. Those stages add
 * into the pending ring at the offset where their output belongs, and takePending adds the ring
 * into every output.
 */
#include "PartitionedConvolver.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qordsp
{

namespace
{
    constexpr int32_t dotLanes = 8;
    constexpr auto floatsPerAlignment = (int32_t) (sampleAlignment / sizeof (float));

    // Smallest power of two not below n: 1 for n <= 1, and 600 gives 1024.
    int32_t nextPowerOfTwo (int32_t n) noexcept
    {
        int32_t p = 1;
        while (p < n)
            p *= 2;
        return p;
    }

    int32_t roundUpToAlignment (int32_t n) noexcept
    {
        return (n + floatsPerAlignment - 1) / floatsPerAlignment * floatsPerAlignment;
    }
}

template <int32_t lanes>
PartitionedConvolver<lanes>::PartitionedConvolver (const float* response, int32_t length, PartitionLayout layout)
    : partitionLayout (std::move (layout)),
      baseHop (partitionLayout.baseHop),
      transformedHeadFrom (shortestTransformedHead (partitionLayout.levels[0], lanes))
{
    stages.reserve (partitionLayout.levels.size());
    int32_t longestWindow = 0;
    int32_t furthestAhead = baseHop;

    for (const auto& level : partitionLayout.levels)
    {
        // A level past the response's end gets no taps, and one that runs past it gets only the
        // taps left; for example, length 1000, firstTap 768 and 4 partitions of 128 give 232.
        const auto taps = std::min (level.partitions * level.hop, std::max (0, length - level.firstTap));
        stages.emplace_back (response + level.firstTap, taps, level.hop, level.fftSize);
        longestWindow = std::max (longestWindow, level.fftSize);
        furthestAhead = std::max (furthestAhead, level.firstTap);
    }

    samplesSinceTransform.assign (stages.size(), 0);

    const auto headTaps = std::clamp (length, 0, baseHop);
    // Rounded up to a multiple of dotLanes, so 100 becomes 104.
    const auto paddedHead = (baseHop + dotLanes - 1) / dotLanes * dotLanes;
    headTapsReversed = AlignedArray<float> ((std::size_t) paddedHead);
    // Tap 0 goes last, so the dot product in computeHeadDirectly pairs it with the newest sample;
    // the zeros in front meet the oldest samples and add nothing.
    for (int32_t k = 0; k < headTaps; ++k)
        headTapsReversed[(std::size_t) (paddedHead - 1 - k)] = response[k];

    // Multiples of the alignment, so that whole blocks keep the base level's windows
    // aligned, in every lane alike.
    historyKept = roundUpToAlignment (std::max (longestWindow, paddedHead + baseHop));
    // historyKept covers the longest window and the furthest computeHeadDirectly reads back (a run
    // of up to baseHop − 1 plus paddedHead − 1 samples); the room of 2 × historyKept + baseHop
    // makes the front copy in appendInput happen only about once per historyKept + baseHop
    // samples.
    historyStride = roundUpToAlignment (2 * historyKept + baseHop);
    history = AlignedArray<float> ((std::size_t) (lanes * historyStride));
    // With historyEnd at historyKept, every window of up to historyKept samples can be read from
    // the first call on.
    historyEnd = historyKept; // a silent past

    // The ring spans the furthest any write reaches ahead: a later level's firstTap, or baseHop
    // for the base level's share; a power of two lets positions wrap by masking.
    const auto ringSize = nextPowerOfTwo (furthestAhead);
    pending = AlignedArray<float> ((std::size_t) (lanes * ringSize));
    pendingMask = ringSize - 1;
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::process (const Inputs& inputs, const Outputs& outputs, int32_t n) noexcept
{
    auto in = inputs;
    auto out = outputs;

    while (n > 0)
    {
        // The run stops at the end of the current base block, so each pass lies inside one block.
        const auto run = std::min (n, baseHop - blockPhase);
        // Input enters the history before any output is written, so a lane whose in and out share
        // an array is read before being overwritten.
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

        for (int32_t lane = 0; lane < lanes; ++lane)
        {
            in[lane] += run;
            out[lane] += run;
        }

        n -= run;
    }
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::appendInput (const Inputs& in, int32_t n) noexcept
{
    // For example, with historyKept 1024 and baseHop 64, the limit is 2112: seventeen blocks fill
    // it, and the eighteenth first moves the newest 1024 samples to the front.
    const auto wraps = historyEnd + n > 2 * historyKept + baseHop;

    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        auto* lanePast = historyOf (lane);

        if (wraps)
            std::memmove (lanePast, lanePast + historyEnd - historyKept, (std::size_t) historyKept * sizeof (float));

        vec::copy (in[lane], lanePast + (wraps ? historyKept : historyEnd), n);
    }

    historyEnd = (wraps ? historyKept : historyEnd) + n;
}

template <int32_t lanes>
typename PartitionedConvolver<lanes>::Windows PartitionedConvolver<lanes>::newestInput (int32_t count) noexcept
{
    Windows windows;
    for (int32_t lane = 0; lane < lanes; ++lane)
        windows[lane] = historyOf (lane) + historyEnd - count;
    return windows;
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::copyTail (const Windows& samples, int32_t length, const Outputs& out, int32_t n) noexcept
{
    // The last n of the length samples line up with the n newest inputs.
    for (int32_t lane = 0; lane < lanes; ++lane)
        vec::copy (samples[lane] + length - n, out[lane], n);
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::processWholeBlock (const Outputs& out) noexcept
{
    auto& base = stages[0];
    base.push (newestInput (base.fftSize()));
    // All partitions at once; the inverse's last baseHop samples are this block's whole base-level
    // output.
    base.accumulate (0);
    copyTail (base.inverseOfSum(), base.fftSize(), out, baseHop);
    takePending (out, baseHop);
    // Keeps completeBlock from pushing this block's window a second time.
    newestPushed = true;
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::processPartOfBlock (const Outputs& out, int32_t n) noexcept
{
    auto& base = stages[0];

    // The block does not arrive whole: the later partitions' share of it, which needs
    // no input from it, goes to the pending output first.
    if (blockPhase == 0)
    {
        // accumulate(1) pairs partition k with the entry pushed k − 1 hops ago, so partition 1
        // meets the previous block's window; later runs of the same block skip this step.
        base.accumulate (1);

        if (base.sumHoldsAnything())
        {
            // Skipping fftSize − baseHop samples leaves the last baseHop, the exact ones.
            auto shares = base.inverseOfSum();
            for (auto& lane : shares)
                lane += base.fftSize() - baseHop;
            addToPending (0, shares, baseHop);
        }
    }

    // convolveWithFirst redoes the whole newest window on each run, and its last n samples belong
    // to this run; shorter runs use the direct dot product.
    if (n >= transformedHeadFrom)
        copyTail (base.convolveWithFirst (newestInput (base.fftSize())), base.fftSize(), out, n);
    else
        computeHeadDirectly (out, n);

    takePending (out, n);
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::computeHeadDirectly (const Outputs& out, int32_t n) noexcept
{
    const auto taps = (int32_t) headTapsReversed.size();
    // Output i reads the taps samples that end at input i of this run.
    const auto windows = newestInput (n + taps - 1);

    for (int32_t lane = 0; lane < lanes; ++lane)
        for (int32_t i = 0; i < n; ++i)
            out[lane][i] = vec::dot (headTapsReversed.data(), windows[lane] + i, taps);
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::completeBlock() noexcept
{
    auto& base = stages[0];

    // A block that arrived in pieces has not been pushed; its window is complete only now.
    if (! newestPushed)
        base.push (newestInput (base.fftSize()));

    newestPushed = false;

    for (std::size_t l = 1; l < stages.size(); ++l)
    {
        auto& stage = stages[l];
        // A level transforms once its hop of input has gone by; hop 256 over baseHop 64 transforms
        // on every fourth block.
        samplesSinceTransform[l] += baseHop;

        if (samplesSinceTransform[l] < stage.hop())
            continue;

        samplesSinceTransform[l] = 0;
        stage.push (newestInput (stage.fftSize()));
        stage.accumulate (0);

        // Partition k of a level starting at s hops covers the hop s + k hops after
        // its window: s − 1 hops after the one that starts now.
        auto output = stage.inverseOfSum();
        for (auto& lane : output)
            lane += stage.fftSize() - stage.hop();
        // The window ends where the next block starts, so firstTap 512 with hop 256 lands 256
        // samples ahead.
        addToPending (partitionLayout.levels[l].firstTap - stage.hop(), output, stage.hop());
    }
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::addToPending (int32_t offset, const Windows& src, int32_t n) noexcept
{
    // pendingReach keeps how far writes reached, so takePending touches only that span.
    pendingReach = std::max (pendingReach, offset + n);
    const auto start = (pendingStart + offset) & pendingMask;
    // Splits the write at the ring's end: with a ring of 1024, start 1000 and n 64, 24 samples go
    // at the end and 40 from the front.
    const auto first = std::min (n, pendingMask + 1 - start);

    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        auto* ring = pendingOf (lane);
        vec::add (src[lane], ring + start, first);
        vec::add (src[lane] + first, ring, n - first);
    }
}

template <int32_t lanes>
void PartitionedConvolver<lanes>::takePending (const Outputs& out, int32_t n) noexcept
{
    // Only what was written is read and cleared: the base level alone, fed whole
    // blocks, never writes here.
    const auto used = std::min (n, pendingReach);
    const auto first = std::min (used, pendingMask + 1 - pendingStart);

    for (int32_t lane = 0; lane < lanes; ++lane)
    {
        auto* ring = pendingOf (lane);
        vec::add (ring + pendingStart, out[lane], first);
        // Clearing what was read keeps the ring zero ahead of later writes, which only add.
        vec::zero (ring + pendingStart, first);
        vec::add (ring, out[lane] + first, used - first);
        vec::zero (ring, used - first);
    }

    // The start moves by the full n even when less was read, since the rest held zeros.
    pendingStart = (pendingStart + n) & pendingMask;
    pendingReach = std::max (0, pendingReach - n);
}

// Both lane counts PartitionStage allows are instantiated here, where the members are defined.
template class PartitionedConvolver<1>;
template class PartitionedConvolver<2>;

} // namespace qordsp
