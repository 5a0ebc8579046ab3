#include "Convolution.h"

#include "Settings.h"

#include <memory>
#include <utility>

namespace qordsp
{

QorIPPConvolveQorDSPInternal::QorIPPConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length,
                                                            int32_t expectedBlock)
    : QorDSPInternal (1),
      convolver (response, length, expectedBlock)
{
    input (0) = in;
}

void QorIPPConvolveQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    convolver.process (x, outputSamples(), outputCount());
}

QorDSP QorIPPConvolve (const QorDSP& in, Buffer response)
{
    return QorIPPConvolve (in, std::move (response), settings().blockSize());
}

QorDSP QorIPPConvolve (const QorDSP& in, Buffer response, int32_t expectedBlock)
{
    const auto channels = in.numChannels();
    const auto nodes = std::make_unique<QorDSPInternal*[]> (channels);
    const auto* taps = response.numChannels() > 0 ? response.channel (0) : nullptr;
    const auto length = taps != nullptr ? response.numFrames() : 0;

    for (uint32_t i = 0; i < channels; ++i)
        nodes[i] = new QorIPPConvolveQorDSPInternal (in, taps, length, expectedBlock);

    return QorDSP::adopt (nodes.get(), channels);
}

} // namespace qordsp
