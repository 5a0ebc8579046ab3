#include "RenderReport.h"

#include "IRLoader.h"
#include "ResponseNames.h"

namespace quillon
{

namespace
{
    juce::String decibels (float gain)
    {
        return gain > 0.0f ? juce::String (20.0f * std::log10 (gain), 1) : juce::String ("-inf");
    }

    juce::String builtInDescription (const StoredSettings& s, int channel)
    {
        const auto first = (size_t) (channel == 1 ? parameter::c1Cabinet : parameter::c2Cabinet);
        const auto selection = ResponseSelection::fromParameters (s.values[first], s.values[first + 1], s.values[first + 2], s.values[first + 3]);
        return juce::StringArray (selection.parts.data(), (int) selection.parts.size()).joinIntoString ("/");
    }

    /** A channel whose response file is missing plays the copy its preset carries, or else its built-in response. */
    juce::String channelDescription (const StoredSettings& s, int channel)
    {
        const auto c = (size_t) channel - 1;

        if (! s.externalLoaded[c])
            return builtInDescription (s, channel);

        if (IRLoader::isResponseFile (s.externalFiles[c]))
            return s.externalFiles[c].getFileName();

        if (s.carried[c])
            return s.carried[c]->fileName + " (in project)";

        return builtInDescription (s, channel) + " (" + s.externalFiles[c].getFileName() + " missing)";
    }
}

juce::String missingResponseWarning (const StoredSettings& s, int channel)
{
    const auto c = (size_t) channel - 1;

    if (! s.externalLoaded[c] || s.carried[c] || IRLoader::isResponseFile (s.externalFiles[c]))
        return {};

    const auto& file = s.externalFiles[c];
    return "c" + juce::String (channel) + "extIR names no response file that is there ("
         + (file == juce::File() ? juce::String ("none") : file.getFullPathName()) + ") and the preset carries no copy of it: channel "
         + juce::String (channel) + " plays its built-in response " + builtInDescription (s, channel);
}

juce::String displayPath (const juce::File& file)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    return file.isAChildOf (here) ? file.getRelativePathFrom (here) : file.getFullPathName();
}

juce::String RenderReport::summary() const
{
    juce::String line = displayPath (input) + " \u2192 " + displayPath (output) + ": " + juce::String (sampleRate, 0) + " Hz";

    for (int channel : { 1, 2 })
        line << ", c" << channel << " " << channelDescription (settings, channel);

    line << ", peak " << decibels (levels.peak) << " dBFS";

    if (gainDb)
        line << " (normalised by " << (*gainDb >= 0.0f ? "+" : "") << juce::String (*gainDb, 1) << " dB)";

    return line + ", " + juce::String (levels.clipped) + " clipped";
}

juce::String RenderReport::clippingWarning() const
{
    if (levels.clipped == 0)
        return {};

    return "warning: " + displayPath (output) + " clips: " + juce::String (levels.clipped) + " samples beyond full scale (peak "
         + decibels (levels.peak) + " dBFS); lower outputLevel or use --normalize -1";
}

} // namespace quillon
