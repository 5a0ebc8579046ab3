#pragma once

#include "SavedState.h"

#include <juce_core/juce_core.h>

#include <optional>

/** Preset files on disk: the settings element written as an XML document with the
    "qlx" extension, and read back only when its root is ours. The plug-in's window
    and the renderer read and write them through these functions alone. */
namespace quillon::presets
{

inline constexpr const char* extension = "qlx";
inline constexpr const char* pattern = "*.qlx";

/** The chosen file with whatever follows the last dot of its name replaced by "qlx", or "qlx" added. */
juce::File withPresetExtension (const juce::File& chosen);

/** Writes the settings without "sampleRate", creating the folders when missing; the
    path of an external file stays while the file is missing, as in a host's state.
    The file changes only when the whole document could be written. The result names
    what went wrong. */
juce::Result write (const StoredSettings& settings, const juce::File& file);

/** What reading a preset file found. */
struct Contents
{
    /** The root element when the file is a well-formed document named QUILLONSETTINGS
        (letter case aside); nullptr otherwise. */
    std::unique_ptr<juce::XmlElement> settings;

    /** The file could not be read, is not a well-formed XML document, or carries a
        broken response (see CarriedResponse.h). */
    bool malformed = false;

    /** The file is longer than any preset (maxFileBytes) and was not read. */
    bool tooLarge = false;
};

/** Takes all of a preset or nothing: a file cut short or broken gives no settings. */
Contents read (const juce::File& file);

/** The same for the text of a preset file. */
Contents parse (const juce::MemoryBlock& text);

/** The longest preset file read; real ones hold a few kilobytes. */
inline constexpr size_t maxFileBytes = 1 << 20;

/** What a preset's element sets, the same for the plug-in's window and the renderer:
    the default of every setting the element leaves out (so a preset written by hand
    needs only what it changes), every value as the parameter store admits it, no
    external file where the path is empty or absent. Nothing for an element that is
    not ours. */
std::optional<StoredSettings> settingsFrom (const juce::XmlElement& element);

} // namespace quillon::presets
