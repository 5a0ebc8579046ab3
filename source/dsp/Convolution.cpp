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

StereoConvolveQorDSPInternal::StereoConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length,
                                                            int32_t expectedBlock)
    : ProxyOwnerQorDSPInternal (1, 1),
      convolver (response, length, expectedBlock)
{
    input (0) = in;
}

void StereoConvolveQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    // Channel 1 is convolved along with channel 0 even when nothing holds output 1.
    input (0).prepare (n, time, 1);
}

void StereoConvolveQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    const auto* left = input (0).pull (doneFlag, time, 0);
    const auto* right = input (0).pull (doneFlag, time, 1);
    convolver.process ({ left, right }, { outputSamples(), outputNode (1)->outputSamples() }, outputCount());
}

QorDSP QorIPPConvolve (const QorDSP& in, Buffer response)
{
    return QorIPPConvolve (in, std::move (response), settings().blockSize());
}

QorDSP QorIPPConvolve (const QorDSP& in, Buffer response, int32_t expectedBlock)
{
    const auto channels = in.numChannels();
    const auto* taps = response.numChannels() > 0 ? response.channel (0) : nullptr;
    const auto length = taps != nullptr ? response.numFrames() : 0;

    // A stereo pair saves transforms at the sizes short blocks use; at some others
    // FFTW's complex transforms are slower than two real ones.
    if (channels == 2 && choosePartitionLayout (length, expectedBlock, 2).estimatedCost < choosePartitionLayout (length, expectedBlock, 1).estimatedCost)
        return groupHandle (new StereoConvolveQorDSPInternal (in, taps, length, expectedBlock));

    const auto nodes = std::make_unique<QorDSPInternal*[]> (channels);
    for (uint32_t i = 0; i < channels; ++i)
        nodes[i] = new QorIPPConvolveQorDSPInternal (in, taps, length, expectedBlock);

    return QorDSP::adopt (nodes.get(), channels);
}

} // namespace qordsp
