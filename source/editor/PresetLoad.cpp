#include "PresetLoad.h"

#include "ControlLayout.h"
#include "PresetAlerts.h"
#include "PresetFiles.h"
#include "QuillonAudioProcessor.h"
#include "RegularFileInputStream.h"
#include "ResponseNames.h"

namespace quillon
{

namespace
{
    /** An attribute as a number; a NaN reads as absent, so no control or engine value ever holds one. */
    float presetNumber (const juce::XmlElement& preset, int parameterIndex, float absent)
    {
        const auto* text = savedState::findAttribute (preset, parameter::table[(size_t) parameterIndex].name);
        const auto value = text != nullptr ? (float) text->getDoubleValue() : absent;
        return std::isnan (value) ? absent : value;
    }

    const juce::String* responsePath (const juce::XmlElement& preset, int channel)
    {
        return savedState::findAttribute (preset, channel == 1 ? "c1extIR" : "c2extIR");
    }
}

PresetLoad::PresetLoad (QuillonAudioProcessor& owner, Controls& windowControls, ResponseImport& channelResponses,
                        const std::unique_ptr<EditorEffects>& windowEffects)
    : processor (owner), controls (windowControls), responses (channelResponses), effects (windowEffects)
{
}

void PresetLoad::load (const juce::File& file)
{
    const auto contents = presets::read (file);

    if (contents.malformed)
    {
        const auto alert = presets::malformedAlert (file);
        effects->showAlert (alert.title, alert.message);
        return;
    }

    const auto& preset = contents.settings;

    if (preset == nullptr)
        return;

    for (const int channel : { 1, 2 })
    {
        loadSelectors (*preset, channel);
        const auto first = channel == 1 ? layout::c1HighPass : layout::c2HighPass;
        loadKnobs (*preset, first, first + 7);

        const auto pan = channel == 1 ? parameter::c1Pan : parameter::c2Pan;
        processor.setStoredValueNotifyingHost (pan, presetNumber (*preset, pan, 0.5f));
    }

    loadKnobs (*preset, layout::masterLevel, layout::c1Pan);

    for (const int index : { parameter::c1Mute, parameter::c2Mute,
                             parameter::c1HPFBypass, parameter::c1LMFBypass, parameter::c1HMFBypass, parameter::c1LPFBypass,
                             parameter::c2HPFBypass, parameter::c2LMFBypass, parameter::c2HMFBypass, parameter::c2LPFBypass })
        controls.switchToggle (index, presetNumber (*preset, index, 0.0f) != 0.0f);

    loadExternalResponses (*preset);
}

void PresetLoad::loadSelectors (const juce::XmlElement& preset, int channel)
{
    for (int part = 0; part < layout::selectorsPerChannel; ++part)
    {
        const auto index = (size_t) ((channel - 1) * layout::selectorsPerChannel + part);
        const auto parameterIndex = layout::selectors[index].parameter;

        // The change messages arrive after the load and bring the response with them.
        const auto selected = controls.selectItem (index, selectionNumber (presetNumber (preset, parameterIndex, 0.0f)));
        processor.setStoredValueNotifyingHost (parameterIndex, (float) selected / 1000.0f);
    }
}

void PresetLoad::loadKnobs (const juce::XmlElement& preset, int first, int end)
{
    for (int i = first; i < end; ++i)
        controls.moveKnob ((size_t) i, presetNumber (preset, layout::knobs[(size_t) i].parameter, 0.0f));
}

void PresetLoad::loadExternalResponses (const juce::XmlElement& preset)
{
    const auto* flag1 = savedState::findAttribute (preset, "c1extIRLoaded");
    const auto* flag2 = savedState::findAttribute (preset, "c2extIRLoaded");

    // Without both flags the preset speaks only of built-in responses.
    if (flag1 == nullptr || flag2 == nullptr)
    {
        responses.enterBuiltInMode (1);
        responses.enterBuiltInMode (2);
        return;
    }

    processor.setStoredValueNotifyingHost (parameter::c1extIRLoaded, savedState::readsAsTrue (*flag1) ? 1.0f : 0.0f);
    processor.setStoredValueNotifyingHost (parameter::c2extIRLoaded, savedState::readsAsTrue (*flag2) ? 1.0f : 0.0f);

    std::array<std::optional<juce::String>, 2> missing;

    for (const int channel : { 1, 2 })
    {
        if (loadExternalResponse (preset, channel))
        {
            const auto* path = responsePath (preset, channel);
            missing[(size_t) channel - 1] = path != nullptr ? *path : juce::String();
        }
    }

    if (const auto alert = presets::missingFileAlert (missing[0], missing[1]))
        effects->showAlert (alert->title, alert->message);
}

bool PresetLoad::loadExternalResponse (const juce::XmlElement& preset, int channel)
{
    const auto* path = responsePath (preset, channel);
    const auto file = path != nullptr && juce::File::isAbsolutePath (*path) ? juce::File (*path) : juce::File();
    const bool wanted = processor.isExternalLoaded (channel);

    // Checked whole when the file was read: a broken copy refused the preset.
    const auto copies = carriedResponse::fromXml (preset).value_or (carriedResponse::PerChannel {});
    const auto& copy = copies[(size_t) channel - 1];
    processor.setCarriedResponse (channel, wanted ? copy : std::nullopt);

    if (wanted && (RegularFileInputStream::isRegularFile (file) || copy))
    {
        responses.playFile (channel, file);
        return false;
    }

    responses.enterBuiltInMode (channel);
    return wanted;
}

} // namespace quillon
