#include "PresetFiles.h"
#include "RegularFileInputStream.h"

namespace quillon::presets
{

juce::File withPresetExtension (const juce::File& chosen)
{
    return chosen.withFileExtension (extension);
}

juce::Result write (StoredSettings settings, const juce::File& file)
{
    for (auto& external : settings.externalFiles)
        if (! RegularFileInputStream::isRegularFile (external))
            external = juce::File();

    if (const auto created = file.create(); created.failed())
        return created;

    juce::FileOutputStream out (file);

    if (out.failedToOpen())
        return out.getStatus();

    out.setPosition (0);
    out.truncate();
    savedState::toXml (settings, false)->writeTo (out);
    out.flush();

    return out.getStatus();
}

Contents read (const juce::File& file)
{
    auto stream = RegularFileInputStream::open (file);
    juce::MemoryBlock text;

    if (stream == nullptr || stream->getTotalLength() > (juce::int64) maxFileBytes
        || stream->readIntoMemoryBlock (text) != (size_t) stream->getTotalLength())
        return { nullptr, true };

    return parse (text);
}

Contents parse (const juce::MemoryBlock& text)
{
    auto root = savedState::parseDocument (static_cast<const char*> (text.getData()), text.getSize());

    if (root == nullptr)
        return { nullptr, true };

    if (! root->getTagName().equalsIgnoreCase (savedState::tag))
        return {};

    return { std::move (root), false };
}

} // namespace quillon::presets
