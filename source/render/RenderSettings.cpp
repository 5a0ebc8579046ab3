#include "RenderSettings.h"

#include "AudioInput.h"
#include "CarriedResponse.h"
#include "IRLoader.h"
#include "PresetFiles.h"

namespace quillon
{

namespace
{
    std::optional<Failure> applyPreset (const juce::File& preset, StoredSettings& settings)
    {
        if (auto absent = absentFile (preset, "preset", "a preset"))
            return absent;

        // Read as the plug-in's window reads it: a preset cut short or broken is refused whole.
        const auto contents = presets::read (preset);

        if (contents.tooLarge)
            return Failure { "preset " + preset.getFullPathName() + " is too large (presets are at most "
                             + juce::File::descriptionOfSizeInBytes ((juce::int64) presets::maxFileBytes) + ")" };

        const auto read = contents.settings != nullptr ? presets::settingsFrom (*contents.settings) : std::nullopt;

        if (! read)
            return Failure { "not a Quillon preset (not a well-formed QUILLONSETTINGS document): " + preset.getFullPathName() };

        // A response file the preset names but that is missing plays as in the plug-in:
        // the copy the preset carries, or else the channel's built-in response.
        settings = *read;
        return std::nullopt;
    }

    /** Why an audio file that opened gives no response, as far as its header tells. */
    juce::String whyNoResponse (const AudioInput& input)
    {
        const auto rate = input.reader->sampleRate;

        if (input.frames == 0)
            return "it holds no samples";

        if (IRLoader::samplesRead (rate) > (double) carriedResponse::maxSamples)
            return "its rate, " + juce::String (rate, 0) + " Hz, is above the 384000 Hz a response may have";

        return "the " + juce::String (IRLoader::samplesRead (rate) / rate * 1000.0, 1)
             + " ms a response lasts are silent or hold samples that are not numbers";
    }

    std::optional<Failure> checkResponse (const juce::File& file)
    {
        if (auto absent = absentFile (file, "response", "a response file"))
            return absent;

        auto opened = AudioInput::open (file, IRLoader::maxChannels);

        if (auto* failure = std::get_if<Failure> (&opened))
            return Failure { "cannot read the response file: " + failure->message };

        if (! IRLoader::isResponseFile (file))
            return Failure { "cannot use " + file.getFullPathName() + " as a response: "
                             + whyNoResponse (std::get<AudioInput> (opened)) };

        return std::nullopt;
    }
}

std::variant<StoredSettings, Failure> gatherRenderSettings (const CommandLine& command, OutputSafety& safety)
{
    auto settings = savedState::defaultSettings();

    if (command.preset != juce::File())
    {
        if (auto failure = applyPreset (command.preset, settings))
            return *failure;

        safety.addInput (command.preset, "preset");
    }

    for (const auto& setting : command.settings)
        settings.values[(size_t) setting.index] = setting.value;

    for (size_t c = 0; c < 2; ++c)
    {
        if (command.responses[c] != juce::File())
        {
            settings.externalFiles[c] = command.responses[c];
            settings.externalLoaded[c] = true;
            settings.carried[c].reset();

            if (auto failure = checkResponse (settings.externalFiles[c]))
                return *failure;
        }

        // What plays is what a saved preset carries, as the plug-in's own presets do.
        if (settings.externalLoaded[c])
            if (auto read = IRLoader::readFile (settings.externalFiles[c]))
                settings.carried[c] = std::move (read);

        // Files a preset names but does not play are the user's too.
        if (settings.externalFiles[c].existsAsFile())
            safety.addInput (settings.externalFiles[c], "response file");
    }

    return settings;
}

} // namespace quillon
