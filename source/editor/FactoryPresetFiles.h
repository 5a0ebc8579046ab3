#pragma once

#include <juce_core/juce_core.h>

/** The factory presets as files in the user's preset folder, where the preset dialogs
    find them next to the user's own. */
namespace quillon::presets
{

/** Left in the folder once the factory presets were copied into it, so presets the
    user deleted stay deleted. */
inline constexpr const char* copiedMarkerName = ".factory-presets-copied";

/** The first time it sees the folder, writes every factory preset into it as
    "<name>.qlx"; a file of that name that is already there is left as it is. */
void copyFactoryPresetsOnce (const juce::File& folder);

} // namespace quillon::presets
