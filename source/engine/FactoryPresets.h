#pragma once

#include "SavedState.h"

#include <vector>

namespace quillon
{

/** One of the presets that come with the plug-in. */
struct FactoryPreset
{
    juce::String name, description;
    StoredSettings settings;
};

/** The factory presets in program order, read once from the embedded bank
    (resources/presets/factory-presets.xml): each one is the default settings with
    its own element applied over them. */
const std::vector<FactoryPreset>& factoryPresets();

} // namespace quillon
