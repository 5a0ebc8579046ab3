// Saving and loading presets, switching a channel to an external response and
// back, and picking a response file in a browser.
#include "BehaviourRig.h"
#include "FileSizeLimit.h"
#include "CommandLine.h"
#include "PresetFiles.h"
#include "RenderSettings.h"

#include <random>

#include <sys/stat.h>

using namespace quillon;
using namespace quillon::test;

namespace
{
    // Builds a minimal preset document: the XML declaration plus a self-closing QUILLONSETTINGS
    // root. The attributes are pasted in unescaped, so callers must supply text that is already
    // valid XML.
    juce::String presetText (const juce::String& attributes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUILLONSETTINGS " + attributes + "/>\n";
    }

    // Snapshots every parameter through the processor, so that two snapshots compare equal only
    // when no parameter moved.
    std::array<float, parameter::count> allParameters (const QuillonAudioProcessor& p)
    {
        std::array<float, parameter::count> values {};
        for (int i = 0; i < parameter::count; ++i)
            values[(size_t) i] = p.getParameterValue (i);
        return values;
    }

    /** Moves channel 1's high-pass away from its default, so a preset that changed
        anything would show; the parameters as they then stand. */
    std::array<float, parameter::count> moveAKnob (BehaviourRig& rig)
    {
        // The synchronous notification pushes the value into the processor before settle lets any
        // queued follow-up work run.
        rig.knob ("C1HPF").setValue (55.0, juce::sendNotificationSync);
        rig.settle();
        return allParameters (rig.processor);
    }

    void loadAndSettle (BehaviourRig& rig, const juce::File& preset)
    {
        rig.editor->loadPreset (preset);
        // Loading has follow-ups that arrive as messages, such as response loads and tooltips.
        // Pumping the loop lets them finish before the caller compares anything.
        runMessageLoop (120);
    }
}

//==============================================================================
TEST (PresetSave, ExtensionBecomesQlx)
{
    // Each case pairs the name handed to savePreset with the name that must land on disk. Any
    // other extension is replaced, a missing one is added, only the last dot counts ("two.dots.x"
    // becomes "two.dots.qlx"), and an existing .qlx is kept.
    struct Case { const char* chosen; const char* written; };
    const Case cases[] { { "mine.txt", "mine.qlx" }, { "plain", "plain.qlx" }, { "two.dots.x", "two.dots.qlx" }, { "kept.qlx", "kept.qlx" } };

    Scratch scratch;
    BehaviourRig rig;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        rig.editor->savePreset (scratch.folder.getChildFile (c.chosen));
        EXPECT_TRUE (scratch.folder.getChildFile (c.written).existsAsFile());

        // When the name was changed, the save must not also leave a file under the chosen name.
        if (juce::String (c.chosen) != c.written)
        {
            EXPECT_FALSE (scratch.folder.getChildFile (c.chosen).exists());
        }
    }

    // All four saves share one rig, so this checks that none of them raised an alert.
    EXPECT_TRUE (rig.effects->alerts.empty());
}

TEST (PresetSave, DocumentHasDeclarationNoSampleRateAndFirstCabinetRoundTrips)
{
    Scratch scratch;
    BehaviourRig rig;
    auto& cabinet = rig.child<juce::ComboBox> ("C1Cabinet");
    // Id 10 is the first cabinet. It is stored as the float 0.01, which prints at full precision
    // as "0.00999999978", the text checked below.
    cabinet.setSelectedId (10, juce::sendNotificationSync);
    rig.settle();

    const auto file = scratch.folder.getChildFile ("first.qlx");
    rig.editor->savePreset (file);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.contains ("<!DOCTYPE"));
    // sampleRate is a parameter, but a saved preset must not carry it. This is why the
    // window-versus-renderer comparison further down skips it.
    EXPECT_FALSE (text.contains ("sampleRate"));
    EXPECT_TRUE (text.contains ("c1Cabinet=\"0.00999999978\""));
    // With no external response chosen, the path is still written, as an empty string.
    EXPECT_TRUE (text.contains ("c1extIR=\"\""));

    // The selection is moved away first, so only the load can bring id 10 back.
    cabinet.setSelectedId (50, juce::sendNotificationSync);
    rig.settle();
    rig.editor->loadPreset (file);
    runMessageLoop (150);

    EXPECT_EQ (cabinet.getSelectedId(), 10);
    EXPECT_EQ (rig.parameter (parameter::c1Cabinet), selectionValue (0));
    ASSERT_FALSE (rig.effects->loads.empty());
    // A built-in response's load name begins with the cabinet's displayed text followed by a
    // space.
    EXPECT_TRUE (rig.effects->loads.back().name.startsWith (cabinet.getText() + " "));
}

TEST (PresetSave, FileThatCannotBeWrittenIsReported)
{
    Scratch scratch;
    BehaviourRig rig;
    // The parent of this target is an ordinary file, so no file can be created inside it.
    const auto fileAsFolder = scratch.write ("blocker", "a file where a folder should be").getChildFile ("inside.qlx");
    const auto folderAsFile = scratch.folder.getChildFile ("folder.qlx");
    // Here the target name itself is taken by a directory.
    folderAsFile.createDirectory();

    for (const auto& target : { fileAsFolder, folderAsFile })
    {
        SCOPED_TRACE (target.getFullPathName());
        // Clears what the rig has recorded, so each target must raise exactly one alert of its
        // own.
        rig.forget();

        rig.editor->savePreset (target);

        ASSERT_EQ (rig.effects->alerts.size(), 1u);
        EXPECT_EQ (rig.effects->alerts[0].title, "Preset Not Saved");
        EXPECT_TRUE (rig.effects->alerts[0].message.startsWith ("The preset " + target.getFullPathName() + " could not be saved: "));
        // The message must go on past the colon, so some reason for the failure follows the fixed
        // prefix.
        EXPECT_GT (rig.effects->alerts[0].message.length(), ("The preset " + target.getFullPathName() + " could not be saved: ").length());
    }
}

TEST (PresetSave, AFailedSaveLeavesTheFileItWasToReplaceWhole)
{
    Scratch scratch;
    BehaviourRig rig;
    // A small hand-written preset that sets one value. It is smaller than a full save, which
    // writes every setting.
    const auto file = scratch.write ("kept.qlx", presetText ("c1HPF=\"0.5\""));
    const auto earlier = file.loadFileAsString();

    {
        // Room for the earlier preset, not for the new one, which holds every setting.
        const FileSizeLimit fullDisk ((rlim_t) file.getSize());
        // The limit is scoped to this block, so only this save runs under it.
        rig.editor->savePreset (file);
    }

    ASSERT_EQ (rig.effects->alerts.size(), 1u);
    EXPECT_EQ (rig.effects->alerts[0].title, "Preset Not Saved");
    // The failed save must leave the earlier bytes exactly as they were, not truncated or half
    // written.
    EXPECT_EQ (file.loadFileAsString(), earlier);
    // A single entry in the folder means no partly written or temporary file was left behind.
    EXPECT_EQ (scratch.folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1) << "nothing left beside it";

    // With the limit lifted, the same target must save normally. This shows the file was not left
    // locked or damaged.
    rig.forget();
    rig.editor->savePreset (file);
    EXPECT_TRUE (rig.effects->alerts.empty());
    EXPECT_TRUE (presets::read (file).settings != nullptr);
}

//==============================================================================
TEST (PresetLoad, ForeignDocumentsChangeNothingSilently)
{
    Scratch scratch;
    BehaviourRig rig;
    const auto before = moveAKnob (rig);

    // Neither root matches QUILLONSETTINGS, even ignoring letter case. Such documents are skipped
    // without an alert, unlike the malformed ones further down.
    for (const auto& f : { scratch.write ("other.qlx", "<?xml version=\"1.0\"?><OTHERSETTINGS c1HPF=\"1\" c1Cabinet=\"0.05\"/>"),
                           scratch.write ("lower.qlx", "<?xml version=\"1.0\"?><other c1HPF=\"1\"/>") })
    {
        SCOPED_TRACE (f.getFileName());
        loadAndSettle (rig, f);
        EXPECT_EQ (allParameters (rig.processor), before);
        expectNothingReported (rig);
    }
}

TEST (PresetLoad, RootAndAttributeNamesIgnoreLetterCase)
{
    Scratch scratch;
    BehaviourRig rig;
    // Both the root and the attribute names differ from the written form only in letter case, and
    // must still be accepted.
    rig.editor->loadPreset (scratch.write ("case.qlx", "<quillonSettings C1HPF=\"0.5\" c1cabinet=\"0.03\"/>"));
    runMessageLoop (120);

    EXPECT_EQ (rig.knob ("C1HPF").getValue(), 70.0);
    EXPECT_EQ (rig.child<juce::ComboBox> ("C1Cabinet").getSelectedId(), 30);
}

TEST (PresetLoad, AbsentAttributesGiveDefaultsAndBuiltInModes)
{
    Scratch scratch;
    BehaviourRig rig;
    // Every value here is moved from where a fresh instance starts. Channel 2 is also switched to
    // an external response, so the bare preset has something to reset.
    rig.hostSets (parameter::c1Pan, 0.9f);
    rig.hostSets (parameter::c2Pan, 0.1f);
    rig.hostSets (parameter::c1LPF, 0.2f);
    rig.hostSets (parameter::c1Cabinet, 0.05f);
    rig.child<juce::DrawableButton> ("C1Mute").setToggleState (true, juce::sendNotification);
    rig.editor->importOrUnload (2);
    rig.settle();

    // A preset written by hand names only what it changes; the rest is where a new instance starts.
    rig.editor->loadPreset (scratch.write ("bare.qlx", presetText ("c2Pan=\"0.25\"")));

    // Values the preset does not name return to their defaults: pan 0.5, high-pass 0 (20 Hz in the
    // engine), low-pass 1 (14 kHz), cabinet 0.01. Channel 2's absent flag also turns its external
    // response off.
    EXPECT_EQ (rig.parameter (parameter::c1Pan), 0.5f);
    EXPECT_EQ (rig.parameter (parameter::c2Pan), 0.25f);
    EXPECT_EQ (rig.parameter (parameter::c1HPF), 0.0f);
    EXPECT_EQ (rig.processor.getEngineValues().c1.highPassHz, 20.0f);
    EXPECT_EQ (rig.parameter (parameter::c1LPF), 1.0f);
    EXPECT_EQ (rig.processor.getEngineValues().c1.lowPassHz, 14000.0f);
    EXPECT_EQ (rig.parameter (parameter::outputLevel), 0.5f);
    EXPECT_EQ (rig.parameter (parameter::c1Mute), 0.0f);
    EXPECT_EQ (rig.parameter (parameter::c1Cabinet), 0.01f);
    EXPECT_FALSE (rig.processor.isExternalLoaded (2));
    EXPECT_FALSE (browserShown (rig, 2));
    EXPECT_TRUE (rig.effects->alerts.empty());

    // The pan tooltip is refreshed by a message, so it shows "Center" only after the loop has run.
    runMessageLoop (150);
    EXPECT_EQ (rig.knob ("C1Pan").getTooltip(), "Channel 1 Pan: Center");
}

TEST (PresetLoad, ValuesOutOfRangeAreHeldAsTheRendererHoldsThem)
{
    Scratch scratch;
    BehaviourRig rig;
    rig.editor->loadPreset (scratch.write ("wild.qlx", presetText (
        "outputLevel=\"5\" c1HPF=\"-1\" c2LPF=\"nan\" c1Cabinet=\"0.5\" c2MicDistance=\"0.021\" c1Pan=\"1e30\"")));

    // Values are clamped into 0 to 1: 5 becomes 1, -1 becomes 0 and 1e30 becomes 1. "nan" falls
    // back to the default, 1 for a low-pass.
    EXPECT_EQ (rig.parameter (parameter::outputLevel), 1.0f);
    EXPECT_EQ (rig.parameter (parameter::c1HPF), 0.0f);
    EXPECT_EQ (rig.parameter (parameter::c2LPF), 1.0f) << "not a number: the default";
    // 0.5 lies past the last cabinet, so it lands on the nearest one, 0.2. The mic distance 0.021
    // likewise settles on 0.02.
    EXPECT_EQ (rig.parameter (parameter::c1Cabinet), 0.2f) << "the nearest cabinet";
    EXPECT_EQ (rig.parameter (parameter::c2MicDistance), 0.02f);
    EXPECT_EQ (rig.parameter (parameter::c1Pan), 1.0f);
}

TEST (PresetLoad, AnEmptyPathForgetsTheChannelsFileAndAForeignRootChangesNothing)
{
    Scratch scratch;
    // Only the file's existence matters here, so four bytes of content are enough.
    const auto response = scratch.write ("present.wav", "RIFF");
    BehaviourRig rig;
    rig.editor->loadPreset (scratch.write ("external.qlx", presetText (
        "c1extIR=\"" + response.getFullPathName() + "\" c1extIRLoaded=\"1\" c2extIRLoaded=\"0\"")));
    ASSERT_EQ (rig.processor.getExternalFile (1), response);

    // A foreign root leaves the whole channel state alone, including the external file chosen by
    // the previous preset.
    rig.editor->loadPreset (scratch.write ("foreign.qlx", "<?xml version=\"1.0\"?><root/>"));
    EXPECT_TRUE (rig.processor.isExternalLoaded (1));
    EXPECT_EQ (rig.processor.getExternalFile (1), response);

    // An empty path with the flag off both unloads the response and clears the remembered file.
    rig.editor->loadPreset (scratch.write ("empty.qlx", presetText ("c1extIR=\"\" c1extIRLoaded=\"0\"")));
    EXPECT_FALSE (rig.processor.isExternalLoaded (1));
    EXPECT_EQ (rig.processor.getExternalFile (1), juce::File()) << "Import IR... must not bring the old file back";
}

TEST (PresetLoad, AFileFarLargerThanAPresetIsReportedAsTooLarge)
{
    Scratch scratch;
    BehaviourRig rig;
    const auto before = moveAKnob (rig);
    // The padding is a comment of maxFileBytes characters, so the document is still well formed.
    // Only its size can cause the rejection.
    const auto large = scratch.write ("large.qlx", presetText ("c1HPF=\"1\"") + "<!--" + juce::String::repeatedString ("x", (int) presets::maxFileBytes) + "-->");

    loadAndSettle (rig, large);
    EXPECT_EQ (allParameters (rig.processor), before);
    ASSERT_EQ (rig.effects->alerts.size(), 1u);
    EXPECT_TRUE (rig.effects->alerts[0].message.contains ("too large")) << rig.effects->alerts[0].message;
    // The alert names the limit as "1.0 MB".
    EXPECT_TRUE (rig.effects->alerts[0].message.contains ("1.0 MB")) << rig.effects->alerts[0].message;
}

TEST (PresetLoad, TheWindowAndTheRendererReadEveryPresetAlike)
{
    Scratch scratch;
    const auto response = scratch.write ("cab.wav", "RIFF");
    // The examples folder comes from the build, so a shipped preset is checked alongside the
    // generated ones.
    const juce::File examples (QUILLON_EXAMPLES);

    for (const auto& preset : { examples.getChildFile ("british-crunch.qlx"),
                                scratch.write ("partial.qlx", presetText ("c1Cabinet=\"0.05\" c2Mute=\"1\" c1extIR=\"" + response.getFullPathName() + "\"")),
                                scratch.write ("out-of-range.qlx", presetText ("outputLevel=\"5\" c1HPF=\"-3\" c1Cabinet=\"0.5\" c2MicPos=\"7\" c1Pan=\"1e30\"")),
                                scratch.write ("nan.qlx", presetText ("c2LPF=\"nan\" dynamics=\"NaN\" c1LMLevel=\"nan\" c2Level=\"0.25\"")) })
    {
        SCOPED_TRACE (preset.getFileName());
        // Each preset gets a fresh rig, so one preset's values cannot leak into the next
        // comparison.
        BehaviourRig rig;
        rig.hostSets (parameter::c1HMF, 0.9f); // so that a setting the preset leaves alone would show
        rig.settle();
        rig.editor->loadPreset (preset);
        rig.settle();

        // std::get throws if parsing returned anything other than a CommandLine. The same applies
        // to gatherRenderSettings below, so an error there fails the test rather than being
        // compared.
        auto command = std::get<CommandLine> (CommandLine::parse ({ "in.wav", "out.wav", "--preset", preset.getFullPathName() }));
        OutputSafety safety (false);
        const auto rendered = std::get<StoredSettings> (gatherRenderSettings (command, safety));

        const auto window = rig.processor.getStoredSettings();
        for (int i = 0; i < parameter::count; ++i)
        {
            // sampleRate is the one parameter left out, since a preset does not carry it (see the
            // save test above).
            if (i != parameter::sampleRate)
            {
                EXPECT_EQ (window.values[(size_t) i], rendered.values[(size_t) i]) << parameter::table[(size_t) i].name;
            }
        }

        // Beyond the parameter values, the external paths and their on/off flags must match
        // between the two readers.
        EXPECT_EQ (window.externalFiles, rendered.externalFiles);
        EXPECT_EQ (window.externalLoaded, rendered.externalLoaded);
    }
}

TEST (PresetLoad, TogglesFollowWithTheirTooltips)
{
    Scratch scratch;
    BehaviourRig rig;
    // c1LMFBypass="0.4" is a fraction, not 0 or 1.
    rig.editor->loadPreset (scratch.write ("toggles.qlx", presetText ("c2Mute=\"1\" c1LMFBypass=\"0.4\" c2HPFBypass=\"0\"")));

    EXPECT_EQ (rig.parameter (parameter::c2Mute), 1.0f);
    EXPECT_EQ (rig.processor.getEngineValues().c2.mute, 1.0f);
    // The fraction 0.4 ends up as 1, so it does not round down to off, and the tooltip follows the
    // stored state.
    EXPECT_EQ (rig.parameter (parameter::c1LMFBypass), 1.0f);
    EXPECT_EQ (rig.child<juce::DrawableButton> ("C1LMFBypass").getTooltip(), "Low Mid EQ Bypassed");
    EXPECT_EQ (rig.child<juce::DrawableButton> ("C2HPFBypass").getTooltip(), "High Pass Filter Enabled");
}

TEST (PresetLoad, MissingExternalFilesAlertAndFallBackToBuiltIn)
{
    struct Case
    {
        bool missing1, missing2;
        const char* title;
        const char* message;
    };

    // A message that covers channel 1 alone keeps its trailing "\r\r"; a message for channel 2
    // alone has none. When both are missing, the title turns plural and the two messages are
    // joined by that separator.
    const Case cases[] {
        { true,  false, "Invalid IR Path",  "The file /nowhere/one.wav cannot be found for Channel 1.\r\r" },
        { false, true,  "Invalid IR Path",  "The file /nowhere/two.wav cannot be found for Channel 2." },
        { true,  true,  "Invalid IR Paths", "The file /nowhere/one.wav cannot be found for Channel 1.\r\r"
                                            "The file /nowhere/two.wav cannot be found for Channel 2." },
    };

    Scratch scratch;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        BehaviourRig rig;
        // The built-in name channel 1 plays before the load, read so it can be compared with the
        // first load the preset triggers.
        const auto remembered1 = rig.editor->getRememberedResponseName (1);

        // The channel 2 flag is written as "yes" or "no", so those words must be read like "1" and
        // "0".
        rig.editor->loadPreset (scratch.write ("missing.qlx", presetText (
            juce::String ("c1Cabinet=\"0.02\" c1extIR=\"/nowhere/one.wav\" c2extIR=\"/nowhere/two.wav\"")
            + " c1extIRLoaded=\"" + (c.missing1 ? "1" : "0") + "\" c2extIRLoaded=\"" + (c.missing2 ? "yes" : "no") + "\"")));

        ASSERT_EQ (rig.effects->alerts.size(), 1u);
        EXPECT_EQ (rig.effects->alerts[0].title, c.title);
        EXPECT_EQ (rig.effects->alerts[0].message, c.message);

        for (const int channel : { 1, 2 })
        {
            // A missing file turns the channel's external response off and hides its browser,
            // whichever flag asked for it.
            EXPECT_FALSE (rig.processor.isExternalLoaded (channel));
            EXPECT_FALSE (browserShown (rig, channel));
        }

        // Straight after the load the old name plays; the selection's own follows with its change messages.
        ASSERT_GE (rig.effects->loads.size(), 2u);
        EXPECT_EQ (rig.effects->loads[0].channel, 1);
        EXPECT_EQ (rig.effects->loads[0].name, remembered1);

        // After the change messages, the last load is either channel 1's new built-in response,
        // named after the cabinet shown, or a channel 2 load.
        runMessageLoop (150);
        EXPECT_TRUE (rig.effects->loads.back().name.startsWith (rig.child<juce::ComboBox> ("C1Cabinet").getText() + " ")
                     || rig.effects->loads.back().channel == 2);
        // Compares only the first word, since the remembered name carries more after the cabinet's
        // text.
        EXPECT_EQ (rig.editor->getRememberedResponseName (1).upToFirstOccurrenceOf (" ", false, false),
                   rig.child<juce::ComboBox> ("C1Cabinet").getText().upToFirstOccurrenceOf (" ", false, false));
    }
}

TEST (PresetLoad, EachFlagSpeaksForItsOwnChannel)
{
    Scratch scratch;
    const auto response = scratch.write ("present.wav", "RIFF");
    BehaviourRig rig;
    // Channel 2 is switched to external before the load, so the preset's silence about it has to
    // turn it off.
    rig.editor->importOrUnload (2);

    rig.editor->loadPreset (scratch.write ("oneflag.qlx", presetText ("c1extIRLoaded=\"1\" c1extIR=\"" + response.getFullPathName() + "\"")));

    EXPECT_TRUE (rig.processor.isExternalLoaded (1));
    EXPECT_TRUE (browserShown (rig, 1));
    EXPECT_FALSE (rig.processor.isExternalLoaded (2)) << "an absent flag is off";
    EXPECT_FALSE (browserShown (rig, 2));
    EXPECT_TRUE (rig.effects->alerts.empty());
}

TEST (PresetLoad, PresentExternalFileIsShownAndPlayed)
{
    Scratch scratch;
    const auto response = scratch.write ("present.wav", "RIFF");
    BehaviourRig rig;

    rig.editor->loadPreset (scratch.write ("external.qlx", presetText (
        "c2extIR=\"" + response.getFullPathName() + "\" c1extIRLoaded=\"0\" c2extIRLoaded=\"1\"")));

    EXPECT_TRUE (rig.processor.isExternalLoaded (2));
    EXPECT_TRUE (browserShown (rig, 2));
    EXPECT_EQ (rig.processor.getExternalFile (2), response);
    EXPECT_EQ (rig.child<juce::TextButton> ("C2ImportIR").getButtonText(), "Unload IR...");
    ASSERT_FALSE (rig.effects->loads.empty());
    EXPECT_EQ (rig.effects->loads.back().channel, 2);
    // An empty load name marks a load of the external response, as opposed to a named built-in
    // one.
    EXPECT_TRUE (rig.effects->loads.back().name.isEmpty());
    EXPECT_TRUE (rig.effects->alerts.empty());

    // The browser highlights the file asynchronously, after its folder scan, so the test waits for
    // it, up to 3000.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser (rig, 2).getHighlightedFile() == response; }, 3000));
}

//==============================================================================
TEST (ResponseImport, ImportUnloadAndImportAgainShowsThePreviousFile)
{
    Scratch scratch;
    const auto response = scratch.write ("cabinet.wav", "RIFF");
    BehaviourRig rig;

    // The first call switches the channel to external and tells the host, but loads nothing until
    // a file is picked in the browser.
    rig.editor->importOrUnload (1);
    EXPECT_TRUE (rig.processor.isExternalLoaded (1));
    EXPECT_TRUE (browserShown (rig, 1));
    EXPECT_EQ (rig.child<juce::TextButton> ("C1ImportIR").getButtonText(), "Unload IR...");
    EXPECT_EQ (rig.child<juce::TextButton> ("C1ImportIR").getTooltip(), "Unload the external IR from Channel 1");
    EXPECT_TRUE (rig.effects->loads.empty()) << "nothing loads before a file is clicked";
    ASSERT_FALSE (rig.host.changes.empty());
    EXPECT_EQ (rig.host.changes.back().index, (int) parameter::c1extIRLoaded);
    EXPECT_EQ (rig.host.changes.back().value, 1.0f);

    highlight (rig, 1, response);
    rig.editor->pickResponseFile (1);
    EXPECT_EQ (rig.processor.getExternalFile (1), response);
    ASSERT_EQ (rig.effects->loads.size(), 1u);
    EXPECT_EQ (rig.effects->loads[0].channel, 1);
    rig.forget();

    // The second call switches back. It plays the remembered built-in response and keeps the
    // chosen file for the next import.
    rig.editor->importOrUnload (1);
    EXPECT_FALSE (rig.processor.isExternalLoaded (1));
    EXPECT_FALSE (browserShown (rig, 1));
    EXPECT_EQ (rig.child<juce::TextButton> ("C1ImportIR").getButtonText(), "Import IR...");
    ASSERT_EQ (rig.effects->loads.size(), 1u);
    EXPECT_EQ (rig.effects->loads[0].name, rig.editor->getRememberedResponseName (1));
    EXPECT_EQ (rig.processor.getExternalFile (1), response) << "the file is kept";
    rig.forget();

    // The browser is pointed elsewhere, so the next import has to move it back to the previous
    // file's folder.
    browser (rig, 1).setRoot (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    rig.editor->importOrUnload (1);
    EXPECT_EQ (browser (rig, 1).getRoot(), scratch.folder);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return browser (rig, 1).getHighlightedFile() == response; }, 3000));
    // Reopening only shows the earlier file; it must not load it again.
    EXPECT_TRUE (rig.effects->loads.empty());
}

TEST (ResponseImport, FolderClickStoresTheFolderAndLoadsNothing)
{
    Scratch scratch;
    const auto folder = scratch.folder.getChildFile ("more");
    folder.createDirectory();
    scratch.write ("cabinet.wav", "RIFF");
    BehaviourRig rig;
    rig.editor->importOrUnload (2);

    // Picking a folder stores it as the channel's file, but a folder is never loaded.
    highlight (rig, 2, folder);
    rig.editor->pickResponseFile (2);

    EXPECT_EQ (rig.processor.getExternalFile (2), folder);
    EXPECT_TRUE (rig.effects->loads.empty());

    const auto saved = scratch.folder.getChildFile ("after.qlx");
    rig.editor->savePreset (saved);
    // The folder is not written out; the saved preset holds an empty c2extIR instead.
    EXPECT_TRUE (saved.loadFileAsString().contains ("c2extIR=\"\""));
}

TEST (ResponseImport, TheClickedBrowserDecidesTheChannelAtEveryScale)
{
    Scratch scratch;
    const auto response = scratch.write ("cabinet.wav", "RIFF");

    // Hosts that scale windows put a transform on the editor inside their own content component.
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        BehaviourRig rig;
        juce::Component window;
        // Scaling the host window with the editor checks that the channel is not inferred from a
        // position that the transform changes.
        window.setSize ((int) (810 * scale), (int) (600 * scale));
        window.addAndMakeVisible (*rig.editor);
        rig.editor->setScaleFactor (scale);

        for (const int channel : { 1, 2 })
        {
            rig.editor->importOrUnload (channel);
            highlight (rig, channel, response);
        }

        for (const int channel : { 1, 2 })
        {
            // The list inside this channel's browser becomes the event component of the synthetic
            // click below.
            auto& list = dynamic_cast<juce::Component&> (*browser (rig, channel).getDisplayComponent());

            for (const float across : { 0.05f, 0.95f }) // near either edge of the browser
            {
                SCOPED_TRACE ("scale " + juce::String (scale) + ", channel " + juce::String (channel) + ", across " + juce::String (across));
                rig.forget();
                // Both files are cleared before each click, so whatever the click stores can be
                // traced to it alone.
                rig.processor.setExternalFile (1, {});
                rig.processor.setExternalFile (2, {});
                highlight (rig, channel, response); // again: the browser's folder scan may finish late and reset it

                // The x position lands near the list's left or right edge, and y sits 10 down.
                // Both are in the list's own coordinates.
                const juce::Point<float> at (across * (float) list.getWidth(), 10.0f);
                const auto now = juce::Time::getCurrentTime();
                // The click is built by hand with one click count and no drag. The same list is
                // passed as both event component and originator.
                rig.editor->fileClicked (response, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f,
                                                                     0.0f, 0.0f, 0.0f, &list, &list, now, at, now, 1, false));

                ASSERT_NO_FATAL_FAILURE (expectImportedInto (rig, channel, response));
            }
        }
    }
}

namespace
{
    /** The settings of a project whose channel 1 played "My Cab.wav", a file not here. */
    StoredSettings carryingMyCab (bool withCopy)
    {
        // Starts from a fresh processor's settings. Channel 1 is flagged external, pointing at a
        // path that does not exist.
        auto settings = QuillonAudioProcessor().getStoredSettings();
        settings.externalLoaded = { true, false };
        settings.externalFiles[0] = juce::File ("/nowhere/My Cab.wav");

        if (withCopy)
        {
            // The carried copy has 1115 samples at 48000. Setting the first sample to 0.5 keeps it
            // distinguishable from a zero-filled buffer, so the round-trip comparison below means
            // something.
            settings.carried[0] = ExternalResponse { std::vector<float> (1115), 48000.0, "My Cab.wav" };
            settings.carried[0]->samples[0] = 0.5f;
        }

        return settings;
    }

    juce::TextEditor& fileNameBox (EditorRig& rig, int channel)
    {
        // Returns the browser's first TextEditor child. Throwing when none exists turns a changed
        // browser layout into a test failure rather than a bad reference.
        for (auto* child : browser (rig, channel).getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                return *box;

        throw std::logic_error ("a file browser without its file name box");
    }
}

TEST (PresetLoad, AMissingFilesCarriedCopyPlaysIsShownAsInTheProjectAndIsSavedAgain)
{
    Scratch scratch;
    const auto preset = scratch.folder.getChildFile ("carried.qlx");
    // Writes through the preset writer itself, so the carried copy is in the format the reader
    // expects.
    ASSERT_TRUE (presets::write (carryingMyCab (true), preset).wasOk());
    BehaviourRig rig;
    loadAndSettle (rig, preset);

    // The file is missing, yet no alert is raised, because the carried copy stands in for it.
    EXPECT_TRUE (rig.effects->alerts.empty());
    EXPECT_TRUE (rig.processor.isExternalLoaded (1));
    EXPECT_TRUE (browserShown (rig, 1));
    EXPECT_TRUE (std::any_of (rig.effects->loads.begin(), rig.effects->loads.end(),
                              [] (const auto& load) { return load.channel == 1 && load.name.isEmpty(); }))
        << "channel 1 loads its external response";
    EXPECT_EQ (fileNameBox (rig, 1).getText(), "My Cab.wav (in project)");
    EXPECT_TRUE (fileNameBox (rig, 1).getTooltip().contains ("copy of it saved in the project"));

    const auto again = scratch.folder.getChildFile ("again.qlx");
    rig.editor->savePreset (again);
    const auto contents = presets::read (again);
    ASSERT_NE (contents.settings, nullptr);
    // Saving again must write back the same carried copy and keep the missing file's original
    // path.
    EXPECT_EQ ((*carriedResponse::fromXml (*contents.settings))[0], carryingMyCab (true).carried[0]);
    EXPECT_EQ (contents.settings->getStringAttribute ("c1extIR"), "/nowhere/My Cab.wav") << "the missing file's path stays";
}

TEST (PresetLoad, ARestoredProjectWhoseFileIsMissingSaysWhatPlays)
{
    struct Case { bool withCopy; const char* name; const char* tooltip; };
    for (const auto& c : { Case { true, "My Cab.wav (in project)", "copy of it saved in the project" },
                           Case { false, "My Cab.wav (missing)", "plays its built-in response" } })
    {
        BehaviourRig rig;
        juce::MemoryBlock state;
        // Restoring goes through the host state path, not a preset file, and must lead to the same
        // "(in project)" or "(missing)" labels.
        savedState::writeBlock (*savedState::toXml (carryingMyCab (c.withCopy), true), state);
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
        runMessageLoop (120);

        EXPECT_EQ (fileNameBox (rig, 1).getText(), c.name);
        EXPECT_TRUE (fileNameBox (rig, 1).getTooltip().contains (c.tooltip)) << fileNameBox (rig, 1).getTooltip();
        // Channel 2 has no external file, so its file name box carries no tooltip.
        EXPECT_EQ (fileNameBox (rig, 2).getTooltip(), "");
    }
}

TEST (PresetLoad, MalformedFilesChangeNothingAndTellTheUser)
{
    Scratch scratch;
    BehaviourRig rig;
    // The knob is moved first, so a reader that applied part of a bad file would show a
    // difference.
    const auto before = moveAKnob (rig);

    // Each would set c1HPF or a cabinet if a lenient reader took what it could.
    for (const auto& f : { scratch.write ("text.qlx", "not xml at all"),
                           scratch.write ("empty.qlx", ""),
                           scratch.write ("cut.qlx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUILLONSETTINGS c1HPF=\"1\" c1Cabinet=\"0.05\""),
                           scratch.write ("open.qlx", presetText ("c1HPF=\"1\"").replace ("/>", ">")),
                           scratch.write ("trailing.qlx", presetText ("c1HPF=\"1\"") + "<more"),
                           scratch.write ("entity.qlx", presetText ("c1HPF=\"1\" c1extIR=\"&unknown;\"")),
                           scratch.write ("broken-copy.qlx", presetText ("c1HPF=\"1\"").replace ("/>",
                               "><CARRIEDRESPONSE channel=\"1\" name=\"a.wav\" sampleRate=\"44100\" checksum=\"00000000\" samples=\"AACAPw==\"/>"
                               "</QUILLONSETTINGS>")),
                           scratch.folder.getChildFile ("absent.qlx"),
                           scratch.folder })
    {
        SCOPED_TRACE (f.getFileName());
        loadAndSettle (rig, f);
        EXPECT_EQ (allParameters (rig.processor), before);
        EXPECT_TRUE (rig.effects->loads.empty());
        EXPECT_TRUE (rig.host.changes.empty());
        ASSERT_EQ (rig.effects->alerts.size(), 1u);
        EXPECT_EQ (rig.effects->alerts[0].title, "Preset Not Loaded");
        // Every case, including the absent file and the folder, must raise one "Preset Not Loaded"
        // alert naming the path. It must also trigger no response load and report no change to the
        // host.
        EXPECT_TRUE (rig.effects->alerts[0].message.contains (f.getFullPathName()));
        // Clearing the records keeps each file's alert count and change list separate.
        rig.forget();
    }
}

TEST (PresetLoad, AResponsePathNamingAPipeCountsAsMissing)
{
    Scratch scratch;
    const auto pipe = scratch.folder.getChildFile ("cab.wav");
    // The pipe exists under the response's name but is not a regular file.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    BehaviourRig rig;

    rig.editor->loadPreset (scratch.write ("pipe.qlx", presetText ("c1extIR=\"" + pipe.getFullPathName() + "\" c1extIRLoaded=\"1\" c2extIRLoaded=\"0\"")));

    EXPECT_FALSE (rig.processor.isExternalLoaded (1));
    ASSERT_EQ (rig.effects->alerts.size(), 1u);
    // It is reported exactly like a missing file for channel 1, with the single-channel "\r\r"
    // ending.
    EXPECT_EQ (rig.effects->alerts[0].message, "The file " + pipe.getFullPathName() + " cannot be found for Channel 1.\r\r");
    // Every recorded load has a name, so none of them was an external response.
    for (const auto& load : rig.effects->loads)
        EXPECT_TRUE (load.name.isNotEmpty()) << "nothing external is loaded";
}

//==============================================================================
TEST (PresetFuzz, GeneratedPresetsNeverCrash)
{
    Scratch scratch;
    const auto present = scratch.write ("present.wav", "RIFF");
    BehaviourRig rig;
    // A fixed seed makes each failing round repeatable.
    std::mt19937 random (20261213);

    // Besides plain values, the list holds overflowing numbers, NaN and infinities, hex and comma
    // forms, padded and empty text, and a 400-digit number.
    const juce::StringArray numbers { "0", "0.5", "1", "-1", "1e38", "-1e38", "1e999", "-1e999", "nan", "inf", "-inf",
                                      "abc", "", " 7", "0x10", "1,5", "3.4028236e38", "2147483.648", "-2147483.649",
                                      "0.00999999978", juce::String::repeatedString ("9", 400) };
    // The paths mix empty, root, relative, home-relative, missing, present, a folder, UNC and
    // drive-letter forms, an over-long name, a device, and text that is already escaped.
    const juce::StringArray paths { "", "/", "relative/file.wav", "~/x.wav", "/nowhere/gone.wav", present.getFullPathName(),
                                    scratch.folder.getFullPathName(), "\\\\server\\share\\a.wav", "/tmp/" + juce::String::repeatedString ("a", 300),
                                    "C:\\responses\\a.wav", "/dev/null", "&amp;&lt;" };
    const juce::StringArray flags { "1", "0", "true", "yes", " Y", "no", "", "2", "-1" };
    const juce::StringArray roots { "QUILLONSETTINGS", "quillonsettings", "QuillonSettings", "OTHER" };

    // Numbers and paths are escaped so that the generated attributes stay well formed. The flags
    // and roots hold no characters that need escaping.
    auto escape = [] (const juce::String& t) { return t.replace ("&", "&amp;").replace ("<", "&lt;").replace ("\"", "&quot;"); };
    // Picks an entry uniformly by index, using the same generator as every other choice.
    auto pick = [&] (const juce::StringArray& from) { return from[(int) (random() % (unsigned) from.size())]; };
    const auto file = scratch.folder.getChildFile ("fuzz.qlx");

    for (int round = 0; round < 3000; ++round)
    {
        juce::String attributes;

        // Each parameter appears with chance 2/3, each path with 1/2 and each flag with 3/4. This
        // mixes partial presets in with full ones.
        for (int i = 0; i < parameter::count; ++i)
            if (random() % 3 != 0)
                attributes << parameter::table[(size_t) i].name << "=\"" << escape (pick (numbers)) << "\" ";

        for (const auto* name : { "c1extIR", "c2extIR" })
            if (random() % 2 == 0)
                attributes << name << "=\"" << escape (pick (paths)) << "\" ";

        for (const auto* name : { "c1extIRLoaded", "c2extIRLoaded" })
            if (random() % 4 != 0)
                attributes << name << "=\"" << pick (flags) << "\" ";

        auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + pick (roots) + " " + attributes + "/>";

        // Some documents are cut short or have a byte overwritten.
        if (random() % 5 == 0)
            text = text.substring (0, (int) (random() % (unsigned) text.length()));
        else if (random() % 5 == 0 && text.isNotEmpty())
            text = text.replaceSection ((int) (random() % (unsigned) text.length()), 1, juce::String::charToString ((juce::juce_wchar) (random() % 128 + 1)));

        // In about one round in five, the text is cut to a random length shorter than the whole.
        // In about 4 of 25 rounds, one character is instead replaced by a code from 1 to 128.
        file.replaceWithText (text);
        rig.editor->loadPreset (file);

        // Whatever the input, no parameter may end up NaN.
        for (int i = 0; i < parameter::count; ++i)
            ASSERT_FALSE (std::isnan (rig.processor.getParameterValue (i))) << "round " << round << ": " << text;

        // Every hundredth round pumps the loop briefly, so queued messages run during the run
        // instead of piling up until the end.
        if (round % 100 == 0)
            runMessageLoop (5);

        // Clearing the records each round keeps the rig from accumulating 3000 rounds of effects.
        rig.forget();
    }

    // The final pump lets any messages still queued from the loads run before the rig is
    // destroyed.
    runMessageLoop (100);
}
