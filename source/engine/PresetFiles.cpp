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

    if (file.isDirectory())
        return juce::Result::fail ("a folder has that name");

    if (const auto created = file.getParentDirectory().createDirectory(); created.failed())
        return created;

    // Written beside the target and renamed over it only when whole, so a save that
    // fails (a full disk) leaves the file it was to replace as it was.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    juce::MemoryOutputStream text;
    savedState::toXml (settings, false)->writeTo (text);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return out.getStatus();

        out.write (text.getData(), text.getDataSize());
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // The stream takes a short write (a full disk, a size limit) for success.
    if (const auto written = temporary.getFile().getSize(); written != (juce::int64) text.getDataSize())
        return juce::Result::fail ("only " + juce::String (written) + " of " + juce::String (text.getDataSize())
                                   + " bytes could be written (is the disk full?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file could not be replaced");

    return juce::Result::ok();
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
