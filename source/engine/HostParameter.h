#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillonAudioProcessor;

namespace quillon
{

/** How a host sees one of the processor's parameters. Values go straight to the
    processor's own store, unclamped; texts show the value with two decimals. */
class HostParameter final : public juce::AudioProcessorParameter
{
public:
    HostParameter (QuillonAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;

private:
    /** Hosts other than VST2 need values between 0 and 1: the sample-rate read-out
        is shown to them as a read-only fraction of 192 kHz, its text still in hertz. */
    bool isNormalisedReadOut() const noexcept;

    QuillonAudioProcessor& processor;
    const int parameterIndex;
};

} // namespace quillon
