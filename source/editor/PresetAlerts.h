#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What the window tells the user when a preset cannot be saved or loaded as it was. */
namespace quillon::presets
{

struct Alert
{
    juce::String title, message;
};

/** What the user reads when a preset file is broken or unreadable. */
Alert malformedAlert (const juce::File& file);

/** What the user reads when a file is far larger than any preset. */
Alert tooLargeAlert (const juce::File& file);

/** The warning for a preset's external files that are gone; paths as the preset spells them. */
std::optional<Alert> missingFileAlert (const std::optional<juce::String>& missingPath1,
                                       const std::optional<juce::String>& missingPath2);

/** What the user reads when a preset cannot be saved. */
Alert saveFailureAlert (const juce::File& file, const juce::String& reason);

} // namespace quillon::presets
