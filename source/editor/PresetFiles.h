#pragma once

#include "SavedState.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Preset files on disk: the settings element written as an XML document with the
    "qlx" extension, and read back only when its root is ours. */
namespace quillon::presets
{

inline constexpr const char* extension = "qlx";
inline constexpr const char* pattern = "*.qlx";

/** The chosen file with whatever follows the last dot of its name replaced by "qlx", or "qlx" added. */
juce::File withPresetExtension (const juce::File& chosen);

/** Creates the file and its folders when missing and writes the settings without
    "sampleRate"; a path of a missing external file is left empty. The result names
    what went wrong. */
juce::Result write (StoredSettings settings, const juce::File& file);

/** What reading a preset file found. */
struct Contents
{
    /** The root element when the file is a well-formed document named QUILLONSETTINGS
        (letter case aside); nullptr otherwise. */
    std::unique_ptr<juce::XmlElement> settings;

    /** The file could not be read or is not a well-formed XML document. */
    bool malformed = false;
};

/** Takes all of a preset or nothing: a file cut short or broken gives no settings. */
Contents read (const juce::File& file);

/** The same for the text of a preset file. */
Contents parse (const juce::MemoryBlock& text);

/** The longest preset file read; real ones hold a few kilobytes. */
inline constexpr size_t maxFileBytes = 1 << 20;

struct Alert
{
    juce::String title, message;
};

/** What the user reads when a preset file is broken or unreadable. */
Alert malformedAlert (const juce::File& file);

/** The warning for a preset's external files that are gone; paths as the preset spells them. */
std::optional<Alert> missingFileAlert (const std::optional<juce::String>& missingPath1,
                                       const std::optional<juce::String>& missingPath2);

/** What the user reads when a preset cannot be saved. */
Alert saveFailureAlert (const juce::File& file, const juce::String& reason);

} // namespace quillon::presets
