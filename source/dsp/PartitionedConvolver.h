#pragma once

#include "AlignedMemory.h"
#include "PartitionLayout.h"
#include "PartitionStage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qordsp
{

/** Zero-latency convolution of lanes signals (one, or the two of a stereo pair) with
    one fixed response, for blocks of any length. The response is split into levels of
    uniform partitions (see PartitionLayout). When a block of the base hop arrives whole
    and aligned, the base level handles it like plain uniformly partitioned
    convolution: one forward and one inverse transform. A run shorter than the base hop
    gets the share of partition 0 directly (or, for longer runs, by a transform of the
    newest window) on top of the rest of the response, which is always computed one hop
    ahead. Later levels add their output into a ring of pending output ahead of time.

    Everything is allocated by the constructor; process allocates nothing, takes no
    lock and makes no system call. */
template <int32_t lanes = 1>
class PartitionedConvolver
{
public:
    using Inputs = std::array<const float*, (std::size_t) lanes>;
    using Outputs = std::array<float*, (std::size_t) lanes>;

    /** response: length taps (none gives silence). blockSize: the block length
        expected most often; any other works too, only more slowly. */
    PartitionedConvolver (const float* response, int32_t length, int32_t blockSize)
        : PartitionedConvolver (response, length, choosePartitionLayout (length, blockSize, lanes))
    {
    }

    /** The same with a layout already chosen for length taps and lanes. */
    PartitionedConvolver (const float* response, int32_t length, PartitionLayout layout);

    /** out[l][i] = Σ h[k] × in[l][t + i − k] over the whole response, each lane
        continuing from the previous call (zeros before the first). A lane's in and out
        may be the same array. */
    void process (const Inputs& in, const Outputs& out, int32_t n) noexcept;

    void process (const float* in, float* out, int32_t n) noexcept requires (lanes == 1)
    {
        process (Inputs { in }, Outputs { out }, n);
    }

    const PartitionLayout& layout() const noexcept { return partitionLayout; }

private:
    using Stage = PartitionStage<lanes>;
    using Windows = typename Stage::Lanes;

    float* historyOf (int32_t lane) noexcept { return history.data() + lane * historyStride; }
    float* pendingOf (int32_t lane) noexcept { return pending.data() + lane * (pendingMask + 1); }

    void appendInput (const Inputs& in, int32_t n) noexcept;
    Windows newestInput (int32_t count) noexcept;
    void copyTail (const Windows& samples, int32_t length, const Outputs& out, int32_t n) noexcept;
    void processWholeBlock (const Outputs& out) noexcept;
    void processPartOfBlock (const Outputs& out, int32_t n) noexcept;
    void computeHeadDirectly (const Outputs& out, int32_t n) noexcept;
    void completeBlock() noexcept;
    void addToPending (int32_t offset, const Windows& src, int32_t length) noexcept;
    void takePending (const Outputs& out, int32_t n) noexcept;

    PartitionLayout partitionLayout;
    int32_t baseHop;
    std::vector<Stage> stages;              // stages[0] is the base level
    std::vector<int32_t> samplesSinceTransform;
    AlignedArray<float> headTapsReversed;   // partition 0 reversed, zero-padded in front
    int32_t transformedHeadFrom;            // shortest run whose head goes by transform

    AlignedArray<float> history;            // input, newest last, a lane every historyStride
    int32_t historyStride;
    int32_t historyKept;
    int32_t historyEnd;

    AlignedArray<float> pending;            // output already computed, from pendingStart on, a ring per lane
    int32_t pendingMask;
    int32_t pendingStart = 0;
    int32_t pendingReach = 0;               // samples from pendingStart on that may be non-zero

    int32_t blockPhase = 0;                 // samples of the current base block seen so far
    bool newestPushed = false;              // the base level transformed the current block already
};

} // namespace qordsp
