#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quillon
{

/** One "name=value" setting from the command line, in the parameter's own terms. */
struct SettingAssignment
{
    int index = -1;
    float value = 0.0f;

    /** Parses "c1HPF=0.3", "c1Cabinet=Angora", "c1LMF=250Hz", "c1LMLevel=-3dB",
        "c2HMF=2.5kHz" or "outputLevel=-6dB". On failure error says why, in one line. */
    static std::optional<SettingAssignment> parse (const juce::String& text, juce::String& error);
};

/** The lines of --list: the four choice lists, and every parameter with its range and
    its default as one would write it (an item, a value in units). */
juce::StringArray describeSettings();

} // namespace quillon
