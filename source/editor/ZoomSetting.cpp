#include "ZoomSetting.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

namespace quillon::zoom
{

namespace
{
    constexpr const char* zoomKey = "zoom";

    juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Quillon";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        o.millisecondsBeforeSaving = -1; // saved at once by remember()
        return o;
    }
}

juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quillon3.settings");
}

bool isChoice (int percent) noexcept
{
    return std::find (choices.begin(), choices.end(), percent) != choices.end();
}

int remembered()
{
    const juce::PropertiesFile settings (settingsFile(), options());
    const auto value = settings.getValue (zoomKey).trim();

    // Only a whole choice counts: "150", not "150.5" or "150 %".
    return value.containsOnly ("0123456789") && isChoice (value.getIntValue()) ? value.getIntValue() : standard;
}

bool remember (int percent)
{
    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();

    juce::PropertiesFile settings (file, options());
    settings.setValue (zoomKey, percent);
    return settings.save();
}

} // namespace quillon::zoom
