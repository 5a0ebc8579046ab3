#include "HostParameter.h"
#include "Parameters.h"
#include "QuillonAudioProcessor.h"

namespace quillon
{

HostParameter::HostParameter (QuillonAudioProcessor& owner, int index)
    : AudioProcessorParameterWithID (juce::ParameterID { parameter::table[(size_t) index].name, 1 }, parameter::table[(size_t) index].name),
      processor (owner), parameterIndex (index), readable (index)
{
}

bool HostParameter::isReadable() const noexcept
{
    return processor.wrapperType != juce::AudioProcessor::wrapperType_VST
        && processor.wrapperType != juce::AudioProcessor::wrapperType_Undefined;
}

float HostParameter::getValue() const
{
    const auto stored = processor.getParameterValue (parameterIndex);

    if (isReadable())
        return readable.normalised (stored);

    if (parameterIndex == parameter::sampleRate)
        return (float) (stored / parameter::sampleRateFullScale);

    return stored;
}

void HostParameter::setValue (float newValue)
{
    if (parameterIndex == parameter::sampleRate)
    {
        // A read-out for most hosts; VST2 hosts write back what they read, and projects
        // older than the normalised read-out hold the rate in hertz.
        if (! isReadable())
            processor.setParameterValue (parameterIndex, newValue > 1.0f ? newValue : (float) (newValue * parameter::sampleRateFullScale));

        return;
    }

    processor.setParameterValue (parameterIndex, isReadable() ? readable.stored (newValue) : newValue);
}

void HostParameter::setStoredValueNotifyingHost (float stored)
{
    setValueNotifyingHost (isReadable() ? readable.normalised (stored) : stored);
}

float HostParameter::getDefaultValue() const
{
    const auto stored = parameter::table[(size_t) parameterIndex].defaultValue;
    return isReadable() ? readable.normalised (stored) : stored;
}

juce::String HostParameter::getName (int maximumLength) const
{
    const auto shown = isReadable() ? readable.name() : juce::String (parameter::table[(size_t) parameterIndex].name);
    return shown.substring (0, maximumLength);
}

juce::String HostParameter::getText (float value, int) const
{
    if (parameterIndex == parameter::sampleRate)
        return isReadable() ? readable.text ((float) processor.getEngineSampleRate()) : juce::String (processor.getEngineSampleRate(), 2);

    if (! isReadable())
        return juce::String (value, 2);

    return readable.text (readable.stored (value));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    if (! isReadable())
        return text.getFloatValue();

    const auto stored = readable.storedForText (text);
    return stored ? readable.normalised (*stored) : getValue();
}

bool HostParameter::isAutomatable() const
{
    return ! (parameterIndex == parameter::sampleRate && isReadable());
}

int HostParameter::getNumSteps() const
{
    return isReadable() && readable.choiceCount() > 0 ? readable.choiceCount() : AudioProcessorParameter::getNumSteps();
}

bool HostParameter::isDiscrete() const
{
    return isReadable() && readable.choiceCount() > 0;
}

bool HostParameter::isBoolean() const
{
    return isReadable() && readable.choiceCount() == 2 && readable.choices()[0] == "Off";
}

juce::StringArray HostParameter::getAllValueStrings() const
{
    return isReadable() ? readable.choices() : juce::StringArray {};
}

} // namespace quillon
