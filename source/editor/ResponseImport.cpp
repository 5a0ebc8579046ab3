/*
 * Switches a cabinet channel between its built-in response and an external response file, keeping
 * the processor's stored flag and file, the window's presentation and the channel's file browser
 * in step. Each workflow writes the processor first, then asks the window to present the channel's
 * source, then has the editor effects load the response. A channel's browser selection is made the
 * first time it is needed.
 */
#include "ResponseImport.h"

#include "Parameters.h"
#include "QuillonAudioProcessor.h"
#include "RegularFileInputStream.h"

namespace quillon
{

ResponseImport::ResponseImport (QuillonAudioProcessor& owner, Window& shownIn, const std::unique_ptr<EditorEffects>& windowEffects)
    : processor (owner), window (shownIn), effects (windowEffects)
{
}

BrowserSelection& ResponseImport::selection (int channel)
{
    // Channels are 1 and 2, stored in slots 0 and 1.
    auto& slot = selections[(size_t) channel - 1];

    // Building the selection asks the window for the channel's browser, which creates that browser
    // if it does not exist yet.
    if (! slot.has_value())
        slot.emplace (window.responseBrowser (channel));

    return *slot;
}

void ResponseImport::setFlag (int channel, bool external)
{
    processor.setStoredValueNotifyingHost (channel == 1 ? parameter::c1extIRLoaded : parameter::c2extIRLoaded, external ? 1.0f : 0.0f);
}

void ResponseImport::selectStoredFile (int channel)
{
    selection (channel).select (processor.getExternalFile (channel));
}

void ResponseImport::importOrUnload (int channel)
{
    // A click on a channel already playing an external response goes back to its built-in
    // response. Otherwise external mode is switched on, and the stored file is shown only if it is
    // still a regular file.
    if (processor.isExternalLoaded (channel))
        return enterBuiltInMode (channel);

    // Nothing loads until the user clicks a file.
    setFlag (channel, true);
    window.presentResponseSource (channel);

    if (RegularFileInputStream::isRegularFile (processor.getExternalFile (channel)))
        showStoredFile (channel);
}

void ResponseImport::enterBuiltInMode (int channel)
{
    setFlag (channel, false);
    window.presentResponseSource (channel);

    // With no remembered name, no built-in response is requested.
    if (const auto& name = window.rememberedResponseName (channel); name.isNotEmpty())
        effects->loadBuiltInResponse (channel, name);
}

void ResponseImport::playFile (int channel, const juce::File& file)
{
    processor.setExternalFile (channel, file);
    window.presentResponseSource (channel);

    // A missing file's copy carried in a preset plays; the browser stays where it was.
    if (RegularFileInputStream::isRegularFile (file))
        showStoredFile (channel);

    effects->loadExternalResponse (channel);
}

void ResponseImport::importFile (int channel, const juce::File& file)
{
    // The flag is written before the file is stored, presented and loaded.
    setFlag (channel, true);
    playFile (channel, file);
}

void ResponseImport::showStoredFile (int channel)
{
    const auto file = processor.getExternalFile (channel);
    auto& browser = window.responseBrowser (channel);

    browser.setRoot (file.getParentDirectory());
    browser.setFileName (file.getFileName());
    // Listed afresh before selecting: a refresh after the selection would clear it.
    browser.refresh();
    selectStoredFile (channel);
}

void ResponseImport::pickResponseFile (int channel)
{
    // The highlighted row, folder or file: a folder is stored but loads nothing.
    const auto picked = window.responseBrowser (channel).getHighlightedFile();
    processor.setExternalFile (channel, picked);

    // A stored folder or a missing file loads nothing.
    if (RegularFileInputStream::isRegularFile (picked))
        effects->loadExternalResponse (channel);
}

} // namespace quillon
