#pragma once

#include "AlignedMemory.h"
#include "PartitionLayout.h"
#include "PartitionStage.h"

#include <cstdint>
#include <vector>

namespace qordsp
{

/** Zero-latency convolution of a signal with a fixed response, for blocks of any
    length. The response is split into levels of uniform partitions (see
    PartitionLayout). When a block of the base hop arrives whole and aligned, the base
    level handles it like plain uniformly partitioned convolution: one forward and one
    inverse transform. A run shorter than the base hop gets the share of partition 0
    directly (or, for longer runs, by a transform of the newest window) on top of the
    rest of the response, which is always computed one hop ahead. Later levels add
    their output into a ring of pending output ahead of time.

    Everything is allocated by the constructor; process allocates nothing, takes no
    lock and makes no system call. */
class PartitionedConvolver
{
public:
    /** response: length taps (none gives silence). blockSize: the block length
        expected most often; any other works too, only more slowly. */
    PartitionedConvolver (const float* response, int32_t length, int32_t blockSize);

    /** out[i] = Σ h[k] × x[t + i − k] over the whole response, x continuing from the
        previous call (zeros before the first). in and out may be the same array. */
    void process (const float* in, float* out, int32_t n) noexcept;

    const PartitionLayout& layout() const noexcept { return partitionLayout; }

private:
    void appendInput (const float* in, int32_t n) noexcept;
    const float* newestInput (int32_t count) const noexcept;
    void processWholeBlock (float* out) noexcept;
    void processPartOfBlock (float* out, int32_t n) noexcept;
    void computeHeadDirectly (float* out, int32_t n) noexcept;
    void completeBlock() noexcept;
    void addToPending (int32_t offset, const float* src, int32_t n) noexcept;
    void takePending (float* out, int32_t n) noexcept;

    PartitionLayout partitionLayout;
    int32_t baseHop;
    std::vector<PartitionStage> stages;     // stages[0] is the base level
    std::vector<int32_t> samplesSinceTransform;
    AlignedArray<float> headTapsReversed;   // partition 0 reversed, zero-padded in front
    int32_t transformedHeadFrom;            // shortest run whose head goes by transform

    AlignedArray<float> history;            // input, newest last
    int32_t historyKept;
    int32_t historyEnd;

    AlignedArray<float> pending;            // output already computed, from pendingStart on
    int32_t pendingMask;
    int32_t pendingStart = 0;
    int32_t pendingReach = 0;               // samples from pendingStart on that may be non-zero

    int32_t blockPhase = 0;                 // samples of the current base block seen so far
    bool newestPushed = false;              // the base level transformed the current block already
};

} // namespace qordsp
