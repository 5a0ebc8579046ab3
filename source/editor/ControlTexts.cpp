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

} // namespace quillon::texts
