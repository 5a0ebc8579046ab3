#include "ZoomSetting.h"

#include "RegularFileInputStream.h"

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

    /** Only a plain file of a few lines is read: a pipe or a device in its place would
        stall the window's opening, and a huge file its start. */
    bool isReadable (const juce::File& file)
    {
        constexpr juce::int64 largestSettings = 1 << 16;
        return RegularFileInputStream::isRegularFile (file) && file.getSize() <= largestSettings;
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
    if (! isReadable (settingsFile()))
        return standard;

    const juce::PropertiesFile settings (settingsFile(), options());
    const auto value = settings.getValue (zoomKey).trim();

    // Only a whole choice counts: "150", not "150.5" or "150 %".
    return value.containsOnly ("0123456789") && isChoice (value.getIntValue()) ? value.getIntValue() : standard;
}

bool remember (int percent)
{
    const auto file = settingsFile();

    // Whatever is in the place of a settings file is somebody's: it is left alone.
    if (file.exists() && ! isReadable (file))
        return false;

    file.getParentDirectory().createDirectory();

    juce::PropertiesFile settings (file, options());
    settings.setValue (zoomKey, percent);
    return settings.save();
}

} // namespace quillon::zoom
