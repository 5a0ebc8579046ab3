#include "HostParameter.h"
#include "Parameters.h"
#include "QuillonAudioProcessor.h"

namespace quillon
{

namespace
{
    constexpr double readOutFullScale = 192000.0;
}

HostParameter::HostParameter (QuillonAudioProcessor& owner, int index)
    : processor (owner), parameterIndex (index)
{
}

bool HostParameter::isNormalisedReadOut() const noexcept
{
    return parameterIndex == parameter::sampleRate
        && processor.wrapperType != juce::AudioProcessor::wrapperType_VST
        && processor.wrapperType != juce::AudioProcessor::wrapperType_Undefined;
}

float HostParameter::getValue() const
{
    if (isNormalisedReadOut())
        return (float) juce::jlimit (0.0, 1.0, processor.getEngineSampleRate() / readOutFullScale);

    return processor.getParameterValue (parameterIndex);
}

void HostParameter::setValue (float newValue)
{
    if (! isNormalisedReadOut())
        processor.setParameterValue (parameterIndex, newValue);
}

float HostParameter::getDefaultValue() const
{
    return parameter::table[(size_t) parameterIndex].defaultValue;
}

juce::String HostParameter::getName (int maximumLength) const
{
    return juce::String (parameter::table[(size_t) parameterIndex].name).substring (0, maximumLength);
}

juce::String HostParameter::getText (float value, int) const
{
    if (isNormalisedReadOut())
        return juce::String (processor.getEngineSampleRate(), 2);

    return juce::String (value, 2);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    return text.getFloatValue();
}

bool HostParameter::isAutomatable() const
{
    return ! isNormalisedReadOut();
}

} // namespace quillon
