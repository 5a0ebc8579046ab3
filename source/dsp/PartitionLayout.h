#pragma once

#include <cstdint>
#include <vector>

namespace qordsp
{

/** A run of equal partitions of a response, convolved with one FFT size (2^a or
    3 × 2^a, with room for overlap-save: hop + partition length − 1). */
struct PartitionLevel
{
    int32_t hop;        // partition length, and how many input samples between transforms
    int32_t fftSize;
    int32_t firstTap;   // where the level's first partition starts in the response
    int32_t partitions;
};

/** The levels that cover a response, in order of their taps: the first starts at tap
    0 with hop baseHop and computes each block once it has all of it; every later one
    has a hop that is a power-of-two multiple of the one before and starts at a
    multiple of its own hop, at least one hop in, so its output is ready in time
    without any latency. */
struct PartitionLayout
{
    int32_t baseHop;
    std::vector<PartitionLevel> levels;
    double estimatedCost; // work per sample and lane, in the cost model's nanoseconds
};

/** The layout with the least estimated work per sample for a response of tapCount
    taps when blocks of blockSize samples arrive (the base hop divides the block size
    where it can, so that whole blocks align with the partitions). Later hops are
    bounded relative to the base hop to keep the work of the heaviest block near the
    average. lanes: 1 for one signal through real transforms, 2 for a stereo pair
    through complex ones, whose costs differ by size. */
PartitionLayout choosePartitionLayout (int32_t tapCount, int32_t blockSize, int32_t lanes = 1);

/** The shortest run of samples within a block of the base level for which partition
    0's share is estimated cheaper by one transform of the newest window than by
    direct products. */
int32_t shortestTransformedHead (const PartitionLevel& base, int32_t lanes = 1);

} // namespace qordsp
