#pragma once

#include "BrowserSelection.h"
#include "EditorEffects.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class QuillonAudioProcessor;

namespace quillon
{

/** A channel's switch between built-in and external responses: the import button's
    import and unload, a preset's external file, and the file picked in the channel's
    browser. The channel's mode is the processor's external-response flag. */
class ResponseImport
{
public:
    /** What the workflow changes in the window, beyond the processor. */
    class Window
    {
    public:
        virtual ~Window() = default;

        /** Shows the channel's selectors, or its browser while it plays an external response. */
        virtual void presentResponseSource (int channel) = 0;
        /** The channel's browser, which the window may build only when first asked for it. */
        virtual juce::FileBrowserComponent& responseBrowser (int channel) = 0;
        /** What the channel's selectors spelled at their last change; empty before the first. */
        virtual const juce::String& rememberedResponseName (int channel) const = 0;
    };

    /** effects is the window's, which a test may replace while the window is open. */
    ResponseImport (QuillonAudioProcessor& processor, Window& window, const std::unique_ptr<EditorEffects>& effects);

    /** Selects the processor's file for a channel in its browser, once the browser lists it. */
    void selectStoredFile (int channel);

    /** External mode, showing the stored file but loading nothing until a file is
        picked; or back to built-in mode, when the channel is external. */
    void importOrUnload (int channel);

    /** Built-in mode, playing the response the selectors last spelled. */
    void enterBuiltInMode (int channel);

    /** External mode playing a preset's file, shown in the browser; while the file is
        missing, the copy of it the preset carried (given to the processor first). */
    void playFile (int channel, const juce::File& file);

    /** A file given to the channel whatever mode it is in (a file dropped on its
        photograph): external mode, the file stored, shown in the browser and loaded, as
        picking it in the browser after Import does. */
    void importFile (int channel, const juce::File& file);

    /** Takes the browser's highlighted row as the channel's file; loads it when it is
        a regular file (a folder is stored but loads nothing). */
    void pickResponseFile (int channel);

private:
    void setFlag (int channel, bool external);
    void showStoredFile (int channel);
    BrowserSelection& selection (int channel);

    QuillonAudioProcessor& processor;
    Window& window;
    const std::unique_ptr<EditorEffects>& effects;
    std::array<std::optional<BrowserSelection>, 2> selections; // each made with its browser
};

} // namespace quillon
