#include "BypassDelay.h"

namespace quillon
{

void BypassDelay::prepare (int inputChannels, int latencySamples)
{
    lines.setSize (inputChannels, juce::jmax (1, latencySamples));
    lines.clear();
    position = 0;
}

void BypassDelay::listen (const juce::AudioBuffer<float>& buffer) noexcept
{
    run<false> (const_cast<juce::AudioBuffer<float>&> (buffer)); // reads only
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    run<true> (buffer);

    for (int channel = lines.getNumChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
}

template <bool writeOutput>
void BypassDelay::run (juce::AudioBuffer<float>& buffer) noexcept
{
    const int length = lines.getNumSamples();
    const int channels = juce::jmin (lines.getNumChannels(), buffer.getNumChannels());
    const int n = buffer.getNumSamples();

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* line = lines.getWritePointer (channel);
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0, p = position; i < n; ++i, p = p + 1 == length ? 0 : p + 1)
        {
            const float delayed = line[p];
            line[p] = samples[i];
            if constexpr (writeOutput)
                samples[i] = delayed;
        }
    }

    position = (int) ((position + (juce::int64) n) % length);
}

} // namespace quillon
