#include "Convolution.h"

#include "Settings.h"

#include <memory>
#include <utility>

namespace qordsp
{

QorIPPConvolveQorDSPInternal::QorIPPConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length,
                                                            const PartitionLayout& layout)
    : QorDSPInternal (1),
      convolver (response, length, layout)
{
    input (0) = in;
}

void QorIPPConvolveQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    convolver.process (x, outputSamples(), outputCount());
}

StereoConvolveQorDSPInternal::StereoConvolveQorDSPInternal (const QorDSP& in, const float* response, int32_t length,
                                                            const PartitionLayout& layout)
    : QorDSPInternal (1),
      convolver (response, length, layout),
      right ((std::size_t) outputCapacity())
{
    input (0) = in;
}

void StereoConvolveQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    // Channel 1 is convolved along with channel 0 even when nothing takes its output.
    input (0).prepare (n, time, 1);

    if (n > (int32_t) right.size()) // as an output buffer grows
        right = AlignedArray<float> ((std::size_t) n);
}

void StereoConvolveQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    const auto* l = input (0).pull (doneFlag, time, 0);
    const auto* r = input (0).pull (doneFlag, time, 1);
    convolver.process ({ l, r }, { outputSamples(), right.data() }, outputCount());
}

StereoConvolveRightQorDSPInternal::StereoConvolveRightQorDSPInternal (const QorDSP& pair)
    : QorDSPInternal (1)
{
    input (0) = pair;
}

void StereoConvolveRightQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    input (0).prepare (n, time, 0); // the pair is channel 0 of its own handle
}

void StereoConvolveRightQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    input (0).pull (doneFlag, time, 0);
    const auto& pair = static_cast<const StereoConvolveQorDSPInternal&> (*input (0).node (0));
    vec::copy (pair.rightSamples(), outputSamples(), outputCount());
}

namespace
{
    /** The left node computes both channels; the right one holds it. */
    QorDSP stereoPair (const QorDSP& in, const float* taps, int32_t length, const PartitionLayout& layout)
    {
        QorDSPInternal* pair[] { new StereoConvolveQorDSPInternal (in, taps, length, layout), nullptr };
        pair[0]->retain(); // for the right channel's handle on it
        pair[1] = new StereoConvolveRightQorDSPInternal (QorDSP::adopt (pair, 1));
        return QorDSP::adopt (pair, 2);
    }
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
    const auto single = choosePartitionLayout (length, expectedBlock, 1);

    if (channels == 2)
    {
        if (auto paired = choosePartitionLayout (length, expectedBlock, 2); paired.estimatedCost < single.estimatedCost)
            return stereoPair (in, taps, length, paired);
    }

    const auto nodes = std::make_unique<QorDSPInternal*[]> (channels);
    for (uint32_t i = 0; i < channels; ++i)
        nodes[i] = new QorIPPConvolveQorDSPInternal (in, taps, length, single);

    return QorDSP::adopt (nodes.get(), channels);
}

} // namespace qordsp
