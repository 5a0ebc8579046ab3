#include "ExternalResponseNote.h"

#include "ControlTexts.h"
#include "QuillonAudioProcessor.h"
#include "RegularFileInputStream.h"

namespace quillon
{

ExternalResponseNote::ExternalResponseNote (juce::FileBrowserComponent& shownIn, int channelNumber)
    : browser (shownIn), channel (channelNumber)
{
}

bool ExternalResponseNote::update (const QuillonAudioProcessor& processor)
{
    const auto [source, copyName] = processor.getExternalSource (channel);
    const auto file = processor.getExternalFile (channel);
    juce::String name, tooltip;

    if (processor.isExternalLoaded (channel))
    {
        if (source == ChannelExternalResponse::Source::carriedCopy)
            name = texts::carriedResponseName (copyName), tooltip = texts::carriedResponseTooltip (copyName, channel);
        else if (source == ChannelExternalResponse::Source::none && ! file.isDirectory() && ! RegularFileInputStream::isRegularFile (file))
            name = texts::missingResponseName (file.getFileName()), tooltip = texts::missingResponseTooltip (file.getFullPathName(), channel);
    }

    if (name == shownName && tooltip == shownTooltip)
        return false;

    // The browser's own file name comes back once the file plays again.
    browser.setFileName (name.isNotEmpty() ? name : file.getFileName());

    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            box->setTooltip (tooltip);

    shownName = name;
    shownTooltip = tooltip;
    return true;
}

} // namespace quillon
