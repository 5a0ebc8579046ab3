#include "RenderReport.h"

#include "ResponseNames.h"

namespace quillon
{

namespace
{
    juce::String decibels (float gain)
    {
        return gain > 0.0f ? juce::String (20.0f * std::log10 (gain), 1) : juce::String ("-inf");
    }

    juce::String channelDescription (const StoredSettings& s, int channel)
    {
        const auto c = (size_t) channel - 1;

        if (s.externalLoaded[c])
            return s.externalFiles[c].getFileName();

        const auto first = (size_t) (channel == 1 ? parameter::c1Cabinet : parameter::c2Cabinet);
        const auto selection = ResponseSelection::fromParameters (s.values[first], s.values[first + 1], s.values[first + 2], s.values[first + 3]);
        return juce::StringArray (selection.parts.data(), (int) selection.parts.size()).joinIntoString ("/");
    }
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
