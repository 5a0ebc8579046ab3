#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillon
{

/** The dry signal while the host bypasses the plug-in, late by the plug-in's latency,
    so that a host compensating for that latency keeps bypassed audio in time. It hears
    the input while the plug-in runs too, so switching to bypass continues the signal. */
class BypassDelay
{
public:
    /** Allocates and silences the delay lines; not while audio runs. */
    void prepare (int inputChannels, int latencySamples);

    /** Takes in the input without changing the buffer. */
    void listen (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Replaces the buffer by its delayed input; outputs without an input of their own
        get the first input's. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    template <bool writeOutput>
    void run (juce::AudioBuffer<float>& buffer) noexcept;

    juce::AudioBuffer<float> lines;
    int position = 0;
};

} // namespace quillon
