#pragma once

#include "EditorEffects.h"
#include "SavedState.h"

namespace quillon::presets
{

/** Saves the settings as the Save button does: under the chosen name with the
    preset extension, telling the user when the file cannot be written. */
void save (const StoredSettings& settings, const juce::File& chosen, EditorEffects& effects);

} // namespace quillon::presets
