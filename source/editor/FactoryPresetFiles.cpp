#include "FactoryPresetFiles.h"

#include "FactoryPresets.h"
#include "PresetFiles.h"

namespace quillon::presets
{

void copyFactoryPresetsOnce (const juce::File& folder)
{
    const auto marker = folder.getChildFile (copiedMarkerName);

    if (! folder.isDirectory() || marker.exists())
        return;

    for (const auto& preset : factoryPresets())
    {
        const auto file = folder.getChildFile (juce::File::createLegalFileName (preset.name)).withFileExtension (extension);

        if (! file.exists())
            write (preset.settings, file);
    }

    marker.create();
}

} // namespace quillon::presets
