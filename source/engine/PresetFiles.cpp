#include "PresetFiles.h"
#include "RegularFileInputStream.h"
#include "WholeFileWrite.h"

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

    // A carried response that is broken makes the whole preset so.
    if (! carriedResponse::fromXml (*root))
        return { nullptr, true };

    return { std::move (root), false };
}

} // namespace quillon::presets
