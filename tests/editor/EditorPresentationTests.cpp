// Each channel shows its selectors, or its file browser while it plays an
// external response, as the processor's flags say when the window opens.
#include "EditorRig.h"

using namespace quillon;
using namespace quillon::test;

namespace
{
    // Describes the external file a channel holds before the window opens: none set, one that
    // exists on disk, or one that was never written.
    enum class Stored { nothing, presentFile, missingFile };

    // One channel's starting state: its extIRLoaded parameter and its stored file.
    struct ChannelSetup
    {
        bool externalLoaded;
        Stored stored;
    };

    /** A folder holding one response, a file of another kind and a subfolder. */
    struct ResponseFolder
    {
        // The body runs after the members are initialised, so folder already names a fresh path.
        // The file gone.wav is never written, which makes missing a file that does not exist.
        ResponseFolder()
        {
            folder.getChildFile ("more").createDirectory();
            response.replaceWithText ("RIFF");
            folder.getChildFile ("notes.txt").replaceWithText ("not a response");
        }

        // Removes the folder and everything in it, so repeated runs leave nothing in the temp
        // directory.
        ~ResponseFolder() { folder.deleteRecursively(); }

        // getNonexistentChildFile picks a name that is not in use yet. folder is declared before
        // response and missing, so it is already set when they are derived from it.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("quillon-editor-responses", {}, false);
        juce::File response = folder.getChildFile ("cabinet.wav");
        juce::File missing = folder.getChildFile ("gone.wav");
    };

    // The browser opens here when no stored file exists on disk.
    const juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Returns -1 when the display is not a ListBox, so a different view cannot pass for a list
    // with zero rows. The code assumes the list has a model.
    int listedRows (juce::FileBrowserComponent& browser)
    {
        auto* list = dynamic_cast<juce::ListBox*> (browser.getDisplayComponent());
        return list != nullptr ? list->getModel()->getNumRows() : -1;
    }

    // Checks one channel: its selectors and steppers are shown and enabled only when it plays an
    // external response, its browser is the opposite, and the import button and browser root match
    // the setup.
    void expectChannel (EditorRig& rig, int channel, const ChannelSetup& setup, const ResponseFolder& files)
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        const juce::String c = "C" + juce::String (channel);
        const bool external = setup.externalLoaded;

        for (const auto* name : { "Cabinet", "Microphone", "MicPos", "MicDistance" })
        {
            auto& selector = rig.child<juce::ComboBox> (c + name);
            EXPECT_EQ (selector.isVisible(), ! external) << name;
            EXPECT_EQ (selector.isEnabled(), ! external) << name;
        }

        for (const auto* name : { "CabinetIncDec", "MicIncDec", "MicPosIncDec", "MicDistIncDec" })
        {
            auto& stepper = rig.child<juce::Slider> (c + name);
            EXPECT_EQ (stepper.isVisible(), ! external) << name;
            EXPECT_EQ (stepper.isEnabled(), ! external) << name;
        }

        // Built with the window only for a channel that shows it; any other, when first asked for.
        EXPECT_EQ (rig.builtBrowser (channel) != nullptr, external) << "a browser built for a channel that hides it";
        auto& browser = rig.browser (channel);
        EXPECT_EQ (browser.isVisible(), external);
        EXPECT_EQ (browser.isEnabled(), external);

        auto& importButton = rig.child<juce::TextButton> (c + "ImportIR");
        EXPECT_EQ (importButton.getButtonText(), external ? "Unload IR..." : "Import IR...");
        EXPECT_EQ (importButton.getTooltip(),
                   external ? "Unload the external IR from Channel " + juce::String (channel)
                            : "Import external Impulse Response to Channel " + juce::String (channel) + " (*.wav)");

        // Where the browser opens follows the stored file alone, whatever the flag says.
        if (setup.stored == Stored::presentFile)
        {
            // With a stored file present, the browser opens at that file's folder. Highlighting
            // and listing can arrive later from the message loop, so both checks wait.
            EXPECT_EQ (browser.getRoot(), files.folder);
            EXPECT_TRUE (runMessageLoopUntil ([&] { return browser.getHighlightedFile() == files.response; }))
                << "the stored file is selected in the list";
            // The two rows are the "more" subfolder and cabinet.wav. notes.txt is filtered out,
            // and gone.wav was never created.
            EXPECT_TRUE (runMessageLoopUntil ([&] { return listedRows (browser) == 2; }))
                << "only the subfolder and the WAV file are listed; rows: " << listedRows (browser);
        }
        else
        {
            EXPECT_EQ (browser.getRoot(), home);
            // Gives any late asynchronous selection time to appear before asserting that none was
            // made.
            runMessageLoop (100);
            EXPECT_EQ (browser.getHighlightedFile(), juce::File());
            EXPECT_EQ (browser.getNumSelectedFiles(), 0);
        }
    }
}

TEST (EditorPresentation, FollowsEachChannelsExternalFlagAndStoredFile)
{
    struct Case
    {
        ChannelSetup channel1, channel2;
        const char* what;
    };

    // The last case shows that the root follows the stored file even while the flag is off and the
    // browser stays hidden.
    const Case cases[] {
        { { false, Stored::nothing },     { false, Stored::nothing },     "both built in" },
        { { true,  Stored::presentFile }, { false, Stored::nothing },     "channel 1 plays its file; channel 2 unaffected" },
        { { false, Stored::nothing },     { true,  Stored::presentFile }, "channel 2 plays its file" },
        { { true,  Stored::missingFile }, { false, Stored::nothing },     "the stored file is gone: the browser opens at home" },
        { { true,  Stored::nothing },     { true,  Stored::nothing },     "never chosen: the stored file is the home folder" },
        { { false, Stored::presentFile }, { false, Stored::missingFile }, "a file stored but not played: browser ready, hidden" },
    };

    // One folder serves every case and is deleted when the test ends.
    ResponseFolder files;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig for each case, so no parameters or stored files carry over from the previous
        // case. Its destructor closes the editor.
        EditorRig rig;

        const ChannelSetup* setups[] { &c.channel1, &c.channel2 };
        for (int channel = 1; channel <= 2; ++channel)
        {
            const auto& setup = *setups[channel - 1];
            // The state is set before the editor opens, so the editor has to read it while being
            // built.
            rig.processor.setParameterValue (channel == 1 ? parameter::c1extIRLoaded : parameter::c2extIRLoaded,
                                             setup.externalLoaded ? 1.0f : 0.0f);
            if (setup.stored != Stored::nothing)
                rig.processor.setExternalFile (channel, setup.stored == Stored::presentFile ? files.response : files.missing);
        }

        // No message loop runs before the checks, so visibility and enabled state must already be
        // right straight after construction.
        rig.open();
        expectChannel (rig, 1, c.channel1, files);
        expectChannel (rig, 2, c.channel2, files);
    }
}
