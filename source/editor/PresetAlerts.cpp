#include "PresetAlerts.h"
#include "PresetFiles.h"

namespace quillon::presets
{

std::optional<Alert> missingFileAlert (const std::optional<juce::String>& missingPath1,
                                       const std::optional<juce::String>& missingPath2)
{
    const auto message1 = missingPath1 ? "The file " + *missingPath1 + " cannot be found for Channel 1.\r\r" : juce::String();
    const auto message2 = missingPath2 ? "The file " + *missingPath2 + " cannot be found for Channel 2." : juce::String();

    if (missingPath1 && missingPath2)
        return Alert { "Invalid IR Paths", message1 + message2 };

    if (missingPath1 || missingPath2)
        return Alert { "Invalid IR Path", message1 + message2 };

    return std::nullopt;
}

Alert malformedAlert (const juce::File& file)
{
    return { "Preset Not Loaded", "The preset " + file.getFullPathName() + " is damaged or cannot be read; nothing was changed." };
}

Alert tooLargeAlert (const juce::File& file)
{
    return { "Preset Not Loaded", "The file " + file.getFullPathName() + " is too large to be a preset (presets are at most "
                                      + juce::File::descriptionOfSizeInBytes ((juce::int64) maxFileBytes) + "); nothing was changed." };
}

Alert saveFailureAlert (const juce::File& file, const juce::String& reason)
{
    return { "Preset Not Saved", "The preset " + file.getFullPathName() + " could not be saved: " + reason };
}

} // namespace quillon::presets
