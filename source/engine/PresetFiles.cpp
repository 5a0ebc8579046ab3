#include "PresetFiles.h"

#include "AdmittedValue.h"
#include "RegularFileInputStream.h"
#include "StrictXml.h"
#include "WholeFileWrite.h"

namespace quillon::presets
{

juce::File withPresetExtension (const juce::File& chosen)
{
    return chosen.withFileExtension (extension);
}

juce::Result write (const StoredSettings& settings, const juce::File& file)
{
    if (file.isDirectory())
        return juce::Result::fail ("a folder has that name");

    if (const auto created = file.getParentDirectory().createDirectory(); created.failed())
        return created;

    juce::MemoryOutputStream text;
    savedState::toXml (settings, false)->writeTo (text);
    return replaceFileWhole (file, text.getData(), text.getDataSize());
}

Contents read (const juce::File& file)
{
    auto stream = RegularFileInputStream::open (file);
    juce::MemoryBlock text;

    if (stream != nullptr && stream->getTotalLength() > (juce::int64) maxFileBytes)
        return { nullptr, false, true };

    if (stream == nullptr || stream->readIntoMemoryBlock (text) != (size_t) stream->getTotalLength())
        return { nullptr, true };

    return parse (text);
}

Contents parse (const juce::MemoryBlock& text)
{
    auto root = parseStrictXml (static_cast<const char*> (text.getData()), text.getSize());

    if (root == nullptr)
        return { nullptr, true };

    if (! root->getTagName().equalsIgnoreCase (savedState::tag))
        return {};

    // A carried response that is broken makes the whole preset so.
    if (! carriedResponse::fromXml (*root))
        return { nullptr, true };

    return { std::move (root), false };
}

std::optional<StoredSettings> settingsFrom (const juce::XmlElement& element)
{
    auto settings = savedState::defaultSettings();

    if (! savedState::fromXml (element, settings))
        return std::nullopt;

    for (int i = 0; i < parameter::count; ++i)
        if (i != parameter::sampleRate)
            settings.values[(size_t) i] = admittedValue (i, settings.values[(size_t) i]);

    return settings;
}

} // namespace quillon::presets
