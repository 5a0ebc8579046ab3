#include "FileDrop.h"

#include "ControlLayout.h"
#include "IRLoader.h"
#include "PresetFiles.h"

namespace quillon
{

FileDrop::Kind FileDrop::kindOf (const juce::StringArray& files)
{
    if (files == lastFiles)
        return lastKind;

    lastFiles = files;
    lastKind = Kind::other;

    // One file at a time: two responses for one channel would leave the user guessing.
    if (files.size() == 1)
    {
        const juce::File file (files[0]);

        if (file.hasFileExtension (presets::extension))
            lastKind = Kind::preset;
        else if (IRLoader::isResponseFile (file)) // reads regular files only: a pipe is never waited for
            lastKind = Kind::response;
    }

    return lastKind;
}

DropTarget FileDrop::targetAt (const juce::StringArray& files, juce::Point<int> point)
{
    const auto kind = kindOf (files);
    const juce::File file (files.isEmpty() ? juce::String() : files[0]);
    const juce::Rectangle<int> window { 0, 0, layout::windowWidth, layout::windowHeight };

    if (kind == Kind::preset)
        return { DropTarget::Action::loadPreset, 0, file, window };

    for (int channel : { 1, 2 })
    {
        const auto photograph = layout::photographs[(size_t) channel - 1].toRectangle();

        if (photograph.contains (point))
            return kind == Kind::response ? DropTarget { DropTarget::Action::importResponse, channel, file, photograph }
                                          : DropTarget { DropTarget::Action::nothing, 0, {}, photograph };
    }

    return { DropTarget::Action::nothing, 0, {}, window };
}

void FileDrop::end()
{
    lastFiles.clear();
    lastKind = Kind::other;
}

} // namespace quillon
