#pragma once

#include "QuillonAudioProcessor.h"

#include <limits>
#include <vector>

namespace quillon::test
{

/** A processor prepared for a channel arrangement, rate and block size, driven
    the way a host drives it. */
struct ProcessorRig
{
    ProcessorRig (int inputs, int outputs, double rate = 44100.0, int blockSize = 512)
        : channelsIn (inputs), channelsOut (outputs)
    {
        processor.setPlayConfigDetails (inputs, outputs, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    /** Renders input (one vector per input channel) in blocks of blockSize; from sample
        bypassFrom on (a block boundary) as the host's bypass does. */
    std::vector<std::vector<float>> render (const std::vector<std::vector<float>>& input, int blockSize,
                                            int bypassFrom = std::numeric_limits<int>::max())
    {
        return renderThrough (processor, input, channelsOut, blockSize, bypassFrom);
    }

    /** The same through a processor prepared elsewhere. */
    static std::vector<std::vector<float>> renderThrough (QuillonAudioProcessor& processor, const std::vector<std::vector<float>>& input,
                                                          int outputs, int blockSize, int bypassFrom = std::numeric_limits<int>::max())
    {
        const auto inputs = (int) input.size();
        const auto length = (int) input[0].size();
        const auto channels = std::max (inputs, outputs);
        std::vector<std::vector<float>> output ((size_t) outputs, std::vector<float> ((size_t) length));
        juce::MidiBuffer midi;

        for (int offset = 0; offset < length; offset += blockSize)
        {
            const auto n = std::min (blockSize, length - offset);
            juce::AudioBuffer<float> buffer (channels, n);
            buffer.clear();

            for (int c = 0; c < inputs; ++c)
                buffer.copyFrom (c, 0, input[(size_t) c].data() + offset, n);

            if (offset < bypassFrom)
                processor.processBlock (buffer, midi);
            else
                processor.processBlockBypassed (buffer, midi);

            for (int c = 0; c < outputs; ++c)
                std::copy_n (buffer.getReadPointer (c), n, output[(size_t) c].data() + offset);
        }

        return output;
    }

    /** Rebuilds the graph, as a host's resume does, so it starts from the current values. */
    void reprepare (double rate = 44100.0, int blockSize = 512)
    {
        processor.setPlayConfigDetails (channelsIn, channelsOut, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    /** Writes a parameter and its engine value at once, as the editor does. */
    void set (int index, float value)
    {
        processor.setParameterValue (index, value);
        if (auto* engineValue = processor.getEngineValues().forParameter (index))
            *engineValue = EngineValues::derive (index, value);
    }

    QuillonAudioProcessor processor;
    int channelsIn, channelsOut;
};

/** Deterministic noise in -1 .. 1. */
inline std::vector<float> noise (int length, unsigned seed = 1)
{
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (float) ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.5f;
    }
    return x;
}

} // namespace quillon::test
