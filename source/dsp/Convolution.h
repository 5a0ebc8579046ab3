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
    /** Copies the response (length taps) into the node's own form. */
    QorIPPConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

private:
    PartitionedConvolver convolver;
};

/** One convolution per channel of in, each with channel 0 of response (all its frames
    as taps; other channels are ignored). A response without channels or frames, which
    callers are not meant to pass, gives silence. */
QorDSP QorIPPConvolve (const QorDSP& in, Buffer response);

} // namespace qordsp
