#include "ControlTexts.h"
#include "SavedState.h"

#include <charconv>
#include <cmath>

namespace quillon::texts
{

juce::String number (double x)
{
    return savedState::formatNumber (x);
}

juce::String level (double gain)
{
    const float db = gain > 0.0 ? 20.0f * std::log10 ((float) gain) : -100.0f;

    if (db <= -100.0f)
        return "-INF dB";

    // One decimal, halves rounded away from zero (std::round), not to even as printf
    // would; written with a point whatever the locale.
    char text[32];
    const auto end = std::to_chars (text, text + sizeof (text), std::round ((double) db * 10.0) / 10.0, std::chars_format::fixed, 1).ptr;
    return (db >= 0.0f ? "+" : "") + juce::String (text, (size_t) (end - text)) + " dB";
}

juce::String knobTooltip (const char* label, Readout readout, double value)
{
    const juce::String prefix = juce::String (label) + ": ";

    switch (readout)
    {
        case Readout::hertz:    return prefix + number (value) + " Hz";
        case Readout::decibels: return prefix + number (value) + " dB";
        case Readout::level:    return prefix + level (value);
        case Readout::percent:  return prefix + number (value * 100.0) + " %";
        case Readout::pan:
            if (value == 0.0)
                return prefix + "Center";
            return value < 0.0 ? prefix + "Left " + number (-value * 100.0) + " %"
                               : prefix + "Right " + number (value * 100.0) + " %";
    }

    return {};
}

juce::String bypassTooltip (const char* stage, bool bypassed)
{
    return juce::String (stage) + (bypassed ? " Bypassed" : " Enabled");
}

juce::String importTooltip (int channel)
{
    return "Import external Impulse Response to Channel " + juce::String (channel) + " (*.wav)";
}

juce::String unloadTooltip (int channel)
{
    return "Unload the external IR from Channel " + juce::String (channel);
}

juce::String carriedResponseName (const juce::String& fileName)
{
    return fileName + " (in project)";
}

juce::String carriedResponseTooltip (const juce::String& fileName, int channel)
{
    return "The file " + fileName + " is missing here: Channel " + juce::String (channel)
         + " plays the copy of it saved in the project";
}

juce::String missingResponseName (const juce::String& fileName)
{
    return fileName + " (missing)";
}

juce::String missingResponseTooltip (const juce::String& path, int channel)
{
    return "The file " + path + " cannot be found: Channel " + juce::String (channel)
         + " plays its built-in response until the file is back or another one is picked";
}

} // namespace quillon::texts
