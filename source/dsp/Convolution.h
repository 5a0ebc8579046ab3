#pragma once

#include "Buffer.h"
#include "PartitionedConvolver.h"
#include "QorDSPInternal.h"

namespace qordsp
{

/** Convolves its input channel with a fixed response: true convolution over the whole
    response, zero latency, silent history at the start. */
class QorIPPConvolveQorDSPInternal final : public QorDSPInternal
{
public:
    /** Copies the response (length taps) into the node's own form, partitioned by
        layout (chosen for one lane and the blocks expected most often). */
    QorIPPConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length, const PartitionLayout& layout);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

private:
    PartitionedConvolver<1> convolver;
};

/** Convolves both channels of a two-channel input with one fixed response, as the
    parts of one complex signal: half the transforms of two single convolutions, the
    same results up to rounding. Its output is channel 0's convolution; channel 1's is
    handed out by a StereoConvolveRightQorDSPInternal holding this node. */
class StereoConvolveQorDSPInternal final : public QorDSPInternal
{
public:
    /** layout: chosen for two lanes. */
    StereoConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length, const PartitionLayout& layout);

    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

    /** Channel 1's convolution of the block last processed. */
    const float* rightSamples() const noexcept { return right.data(); }

private:
    PartitionedConvolver<2> convolver;
    AlignedArray<float> right;
};

/** Channel 1 of a stereo convolution: the block its pair computed for it. Holding the
    pair, and the pair not it, keeps every node's lifetime its own. */
class StereoConvolveRightQorDSPInternal final : public QorDSPInternal
{
public:
    /** pair: a handle on the StereoConvolveQorDSPInternal. */
    explicit StereoConvolveRightQorDSPInternal (const QorDSP& pair);

    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
};

/** One convolution per channel of in (a two-channel in as a stereo pair where that is
    estimated cheaper), each with channel 0 of response (all its frames as taps; other
    channels are ignored). A response without channels or frames, which callers are not
    meant to pass, gives silence. The nodes expect blocks as long as their output
    buffers: the current blockSize. */
QorDSP QorIPPConvolve (const QorDSP& in, Buffer response);

/** The same, partitioned for blocks of expectedBlock samples: a host may deliver
    blocks far shorter than the largest it announced, which sets blockSize. */
QorDSP QorIPPConvolve (const QorDSP& in, Buffer response, int32_t expectedBlock);

} // namespace qordsp
