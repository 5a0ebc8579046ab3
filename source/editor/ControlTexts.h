#pragma once

#include <juce_core/juce_core.h>

/** The texts the window's controls show in their tooltips. */
namespace quillon::texts
{

/** A number with at most nine significant digits and no trailing zeros ("%.9g"), whatever the locale. */
juce::String number (double x);

/** A linear gain in decibels with one decimal: "+0.0 dB", "-6.0 dB", "-INF dB" at -100 dB and below. */
juce::String level (double gain);

/** How a knob's value reads after its label. */
enum class Readout
{
    hertz,     // "High Pass Filter: 20 Hz"
    decibels,  // "Low Mid Level: -3.5 dB"
    level,     // "Master Level: -6.0 dB"
    percent,   // "Dynamics: 37 %"
    pan        // "Channel 2 Pan: Center", "... Left 35 %", "... Right 100 %"
};

juce::String knobTooltip (const char* label, Readout readout, double value);

/** "High Pass Filter Enabled" or "High Pass Filter Bypassed". */
juce::String bypassTooltip (const char* stage, bool bypassed);

juce::String importTooltip (int channel);
juce::String unloadTooltip (int channel);

/** A channel's file browser while the copy of its response carried in the project plays:
    "My Cab.wav (in project)", and why. */
juce::String carriedResponseName (const juce::String& fileName);
juce::String carriedResponseTooltip (const juce::String& fileName, int channel);

/** The same while its file is missing and nothing was carried: the built-in response plays. */
juce::String missingResponseName (const juce::String& fileName);
juce::String missingResponseTooltip (const juce::String& path, int channel);

} // namespace quillon::texts
