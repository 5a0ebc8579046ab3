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

    if (contents.malformed || contents.tooLarge)
    {
        const auto alert = contents.tooLarge ? presets::tooLargeAlert (file) : presets::malformedAlert (file);
        effects->showAlert (alert.title, alert.message);
        return;
    }

    const auto settings = contents.settings != nullptr ? presets::settingsFrom (*contents.settings) : std::nullopt;

    if (! settings)
        return;

    for (const int channel : { 1, 2 })
    {
        loadSelectors (*settings, channel);
        const auto first = channel == 1 ? layout::c1HighPass : layout::c2HighPass;
        loadKnobs (*settings, first, first + 7);

        const auto pan = channel == 1 ? parameter::c1Pan : parameter::c2Pan;
        processor.setStoredValueNotifyingHost (pan, settings->values[(size_t) pan]);
    }

    loadKnobs (*settings, layout::masterLevel, layout::c1Pan);

    for (const int index : { parameter::c1Mute, parameter::c2Mute,
                             parameter::c1HPFBypass, parameter::c1LMFBypass, parameter::c1HMFBypass, parameter::c1LPFBypass,
                             parameter::c2HPFBypass, parameter::c2LMFBypass, parameter::c2HMFBypass, parameter::c2LPFBypass })
        controls.switchToggle (index, settings->values[(size_t) index] != 0.0f);

    loadExternalResponses (*settings, *contents.settings);
}

void PresetLoad::loadSelectors (const StoredSettings& settings, int channel)
{
    for (int part = 0; part < layout::selectorsPerChannel; ++part)
    {
        const auto index = (size_t) ((channel - 1) * layout::selectorsPerChannel + part);
        const auto parameterIndex = layout::selectors[index].parameter;

        // The change messages arrive after the load and bring the response with them.
        const auto selected = controls.selectItem (index, selectionNumber (settings.values[(size_t) parameterIndex]));
        processor.setStoredValueNotifyingHost (parameterIndex, (float) selected / 1000.0f);
    }
}

void PresetLoad::loadKnobs (const StoredSettings& settings, int first, int end)
{
    for (int i = first; i < end; ++i)
        controls.moveKnob ((size_t) i, settings.values[(size_t) layout::knobs[(size_t) i].parameter]);
}

void PresetLoad::loadExternalResponses (const StoredSettings& settings, const juce::XmlElement& preset)
{
    std::array<std::optional<juce::String>, 2> missing;

    for (const int channel : { 1, 2 })
    {
        const auto c = (size_t) channel - 1;
        processor.setStoredValueNotifyingHost (channel == 1 ? parameter::c1extIRLoaded : parameter::c2extIRLoaded,
                                               settings.externalLoaded[c] ? 1.0f : 0.0f);

        // The preset's path, or none, is the channel's file from now on, played or not.
        processor.setExternalFile (channel, settings.externalFiles[c]);

        // The copy the preset carries plays where the file is missing.
        processor.setCarriedResponse (channel, settings.externalLoaded[c] ? settings.carried[c] : std::nullopt);

        if (settings.externalLoaded[c] && (RegularFileInputStream::isRegularFile (settings.externalFiles[c]) || settings.carried[c]))
        {
            responses.playFile (channel, settings.externalFiles[c]);
            continue;
        }

        responses.enterBuiltInMode (channel);

        if (settings.externalLoaded[c])
        {
            const auto* path = responsePath (preset, channel);
            missing[c] = path != nullptr ? *path : juce::String();
        }
    }

    if (const auto alert = presets::missingFileAlert (missing[0], missing[1]))
        effects->showAlert (alert->title, alert->message);
}

} // namespace quillon
