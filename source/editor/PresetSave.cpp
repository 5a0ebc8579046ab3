#include "PresetSave.h"

#include "PresetAlerts.h"
#include "PresetFiles.h"

namespace quillon::presets
{

void save (const StoredSettings& settings, const juce::File& chosen, EditorEffects& effects)
{
    const auto file = withPresetExtension (chosen);

    if (const auto written = write (settings, file); written.failed())
    {
        const auto alert = saveFailureAlert (file, written.getErrorMessage());
        effects.showAlert (alert.title, alert.message);
    }
}

} // namespace quillon::presets
