#pragma once

#include "CarriedResponse.h"
#include "Parameters.h"

#include <juce_core/juce_core.h>

namespace quillon
{

/** Everything the plug-in keeps in a host project or a preset file. */
struct StoredSettings
{
    std::array<float, parameter::count> values {}; // "sampleRate" and the flags are kept below
    double sampleRate = 44100.0;
    std::array<juce::File, 2> externalFiles;
    std::array<bool, 2> externalLoaded {};
    carriedResponse::PerChannel carried; // the external responses the channels play, for where their files are missing
};

/** The "QUILLONSETTINGS" element: its attributes in their fixed order, numbers as
    "%.9g" of the single-precision value, the flags as "1" or "0". */
namespace savedState
{
    inline constexpr const char* tag = "QUILLONSETTINGS";

    /** Where a new instance starts: every parameter at its default, no external files. */
    StoredSettings defaultSettings();

    /** Presets leave out "sampleRate"; the host state keeps it. */
    std::unique_ptr<juce::XmlElement> toXml (const StoredSettings& settings, bool withSampleRate);

    /** Reads an element into settings. Absent numbers keep their value; an absent
        "sampleRate" means 44100, absent paths, flags and carried responses mean none.
        False, and nothing changed, when the tag is not ours (letter case aside) or a
        carried response is broken. */
    bool fromXml (const juce::XmlElement& element, StoredSettings& settings);

    /** The host's state block: "VC2!", the text's length, the text, a zero. */
    void writeBlock (const juce::XmlElement& element, juce::MemoryBlock& destination);

    /** The element of a state block, or nullptr for anything that is not one whole:
        a length that runs past the data or a document that is not well formed gives
        nothing, never part of a state. */
    std::unique_ptr<juce::XmlElement> readBlock (const void* data, int size);

    /** The value of an attribute named without regard to letter case, or nullptr. */
    const juce::String* findAttribute (const juce::XmlElement& element, const char* name);

    /** A flag's text: true when it starts with 1, T or Y (either case) after leading spaces. */
    bool readsAsTrue (const juce::String& text);

    /** A number as "%.9g" would print it, whatever the locale. */
    juce::String formatNumber (double value);
}

} // namespace quillon
