#pragma once

#include "ReadableParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QuillonAudioProcessor;

namespace quillon
{

/** How a host sees one of the processor's parameters. Its ID is its name ("c1Cabinet"),
    so LV2 URIs and VST3 IDs stay distinct and stable.

    VST2 hosts (and the processor used on its own) see the stored values, unclamped,
    and texts with two decimals. VST3, LV2 and Standalone hosts see them as people read
    them (ReadableParameter); either way the processor stores the same values. */
class HostParameter final : public juce::AudioProcessorParameterWithID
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
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::StringArray getAllValueStrings() const override;

    /** Stores a value (in the processor's own terms) and tells the host. */
    void setStoredValueNotifyingHost (float stored);

private:
    bool isReadable() const noexcept;

    QuillonAudioProcessor& processor;
    const int parameterIndex;
    const ReadableParameter readable;
};

} // namespace quillon
