// Files dropped on the window, through the framework's drag-and-drop interface as a
// platform's drag reaches it: a response file on a channel's photograph imports into
// that channel as the browser does, a preset anywhere loads, anything else changes
// nothing; while dragging, the outline says which.
#include "BehaviourRig.h"

#include "ControlLayout.h"
#include "PresetFiles.h"

#include <sys/stat.h>

using namespace quillon;
using namespace quillon::test;

namespace
{
    enum class AudioFormat { wav, aiff, flac };

    /** A short response written by the framework's own writers; at level 0 silence. */
    juce::File writeAudio (const juce::File& file, AudioFormat format, float level = 0.5f, int frames = 1024)
    {
        file.deleteFile();
        std::unique_ptr<juce::AudioFormat> writerFormat;
        switch (format)
        {
            case AudioFormat::wav:  writerFormat = std::make_unique<juce::WavAudioFormat>(); break;
            case AudioFormat::aiff: writerFormat = std::make_unique<juce::AiffAudioFormat>(); break;
            case AudioFormat::flac: writerFormat = std::make_unique<juce::FlacAudioFormat>(); break;
        }

        std::unique_ptr<juce::AudioFormatWriter> writer (writerFormat->createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> response (1, frames);
        response.clear();
        for (int i = 0; i < response.getNumSamples(); i += 37)
            response.setSample (0, i, level * std::exp (-(float) i / 300.0f));
        writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
        return file;
    }

    juce::MemoryBlock stateOf (QuillonAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    juce::Point<int> photographCentre (int channel, float scale)
    {
        return (layout::photographs[(size_t) channel - 1].toRectangle().getCentre().toFloat() * scale).toInt();
    }

    /** A drag over the window that enters, moves to a point and drops there. */
    void dragAndDrop (QuillonAudioProcessorEditor& editor, const juce::StringArray& files, juce::Point<int> at)
    {
        ASSERT_TRUE (editor.isInterestedInFileDrag (files));
        editor.fileDragEnter (files, 1, 1);
        editor.fileDragMove (files, at.x, at.y);
        editor.filesDropped (files, at.x, at.y);
        runMessageLoop (120);
    }

    /** The outline's colour on the left edge of an area (at 100 %), drawn at the window's zoom. */
    juce::Colour outlineAt (QuillonAudioProcessorEditor& editor, juce::Rectangle<int> area)
    {
        const auto scale = (float) editor.getZoom() / 100.0f;
        const auto drawn = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        return drawn.getPixelAt ((int) (((float) area.getX() + 1.5f) * scale), (int) ((float) area.getCentreY() * scale));
    }

    const juce::Colour accepted { 0xff3cd23c };
    const juce::Colour refused { 0xffe03030 };
}

TEST (FileDrop, AResponseOnAPhotographImportsAsTheBrowserDoes)
{
    FreshZoomSetting fresh;
    Scratch scratch;
    const auto response = writeAudio (scratch.folder.getChildFile ("room.wav"), AudioFormat::wav);

    for (const int percent : { 100, 150, 200 })
    {
        for (const int channel : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (percent) + " %, channel " + juce::String (channel));

            // Through the browser: Import, then a click on the file.
            BehaviourRig browsed;
            browsed.editor->importOrUnload (channel);
            highlight (browsed, channel, response);
            browsed.editor->pickResponseFile (channel);
            browsed.settle();

            // Dropped on the photograph.
            BehaviourRig dropped;
            dropped.editor->setZoom (percent);
            dragAndDrop (*dropped.editor, { response.getFullPathName() }, photographCentre (channel, (float) percent / 100.0f));

            EXPECT_EQ (dropped.processor.getExternalFile (channel), response);
            EXPECT_TRUE (dropped.processor.isExternalLoaded (channel));
            EXPECT_FALSE (dropped.processor.isExternalLoaded (3 - channel));
            ASSERT_EQ (dropped.effects->loads.size(), 1u);
            EXPECT_EQ (dropped.effects->loads[0].channel, channel);
            EXPECT_TRUE (dropped.effects->loads[0].name.isEmpty()) << "an external load";
            EXPECT_TRUE (browserShown (dropped, channel));
            EXPECT_FALSE (browserShown (dropped, 3 - channel));
            EXPECT_EQ (dropped.child<juce::TextButton> ("C" + juce::String (channel) + "ImportIR").getButtonText(), "Unload IR...");
            EXPECT_TRUE (runMessageLoopUntil ([&] { return browser (dropped, channel).getHighlightedFile() == response; }, 3000));
            dropped.settle();

            EXPECT_EQ (stateOf (dropped.processor), stateOf (browsed.processor)) << "the same state as the browser's";
        }
    }
}

TEST (FileDrop, EveryFormatTheLoaderReadsIsTaken)
{
    FreshZoomSetting fresh;
    Scratch scratch;

    struct Case { const char* name; AudioFormat format; };
    const Case cases[] {
        { "room.aiff", AudioFormat::aiff },
        { "room.aif", AudioFormat::aiff },
        { "room.flac", AudioFormat::flac },
        { "ROOM.WAV", AudioFormat::wav },
        { "room.response", AudioFormat::wav },  // the loader goes by the contents, not the name
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeAudio (scratch.folder.getChildFile (c.name), c.format);
        BehaviourRig rig;

        // Channel 2 already plays a file of its own: a drop replaces it.
        rig.processor.setExternalFile (2, writeAudio (scratch.folder.getChildFile ("old.wav"), AudioFormat::wav));
        rig.editor->importOrUnload (2);
        rig.settle();

        dragAndDrop (*rig.editor, { file.getFullPathName() }, photographCentre (2, 1.0f));
        EXPECT_EQ (rig.processor.getExternalFile (2), file);
        EXPECT_TRUE (rig.processor.isExternalLoaded (2));
        ASSERT_EQ (rig.effects->loads.size(), 1u);
        EXPECT_EQ (rig.effects->loads[0].channel, 2);
    }
}

TEST (FileDrop, AnythingElseChangesNothingAndTheOutlineSaysSo)
{
    FreshZoomSetting fresh;
    Scratch scratch;
    const auto wav = writeAudio (scratch.folder.getChildFile ("room.wav"), AudioFormat::wav);
    const auto other = writeAudio (scratch.folder.getChildFile ("hall.wav"), AudioFormat::wav);
    const auto text = scratch.write ("notes.txt", "a cabinet I liked");
    const auto broken = scratch.write ("broken.wav", "RIFF\x10\0\0\0WAVEfmt ");
    const auto empty = scratch.folder.getChildFile ("empty.wav");
    ASSERT_TRUE (empty.create());
    const auto silent = writeAudio (scratch.folder.getChildFile ("silent.wav"), AudioFormat::wav, 0.0f);
    const auto noFrames = writeAudio (scratch.folder.getChildFile ("no-frames.wav"), AudioFormat::wav, 0.5f, 0);
    const auto folder = scratch.folder.getChildFile ("responses");
    folder.createDirectory();
    const auto pipe = scratch.folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto photograph1 = layout::photographs[0].toRectangle();
    const juce::Rectangle<int> window { 0, 0, 810, 600 };

    struct Case
    {
        const char* what;
        juce::StringArray files;
        juce::Point<int> at;
        juce::Rectangle<int> outlined;
    };

    const Case cases[] {
        { "a text file", { text.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a WAV file that is not one", { broken.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "an empty file", { empty.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a WAV file of silence", { silent.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a WAV file without frames", { noFrames.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a folder", { folder.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a named pipe, never waited for", { pipe.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a file that is gone", { scratch.folder.getChildFile ("gone.wav").getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "two responses at once", { wav.getFullPathName(), other.getFullPathName() }, photograph1.getCentre(), photograph1 },
        { "a response beside the photographs", { wav.getFullPathName() }, { 344, 547 }, window },
        { "a response on the title bar", { wav.getFullPathName() }, { 560, 20 }, window },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BehaviourRig rig;
        const auto before = stateOf (rig.processor);

        rig.editor->fileDragEnter (c.files, c.at.x, c.at.y);
        ASSERT_TRUE (rig.editor->getDropHighlight().has_value());
        EXPECT_FALSE (rig.editor->getDropHighlight()->accepted());
        EXPECT_EQ (rig.editor->getDropHighlight()->area, c.outlined);
        EXPECT_EQ (outlineAt (*rig.editor, c.outlined), refused);

        rig.editor->filesDropped (c.files, c.at.x, c.at.y);
        runMessageLoop (200);
        EXPECT_FALSE (rig.editor->getDropHighlight().has_value());
        EXPECT_EQ (stateOf (rig.processor), before);
        EXPECT_FALSE (browserShown (rig, 1));
        expectNothingReported (rig);
    }
}

TEST (FileDrop, TheOutlineFollowsTheDragAndGoesWithIt)
{
    FreshZoomSetting fresh;
    Scratch scratch;
    const juce::StringArray wav { writeAudio (scratch.folder.getChildFile ("room.wav"), AudioFormat::wav).getFullPathName() };
    const juce::StringArray preset { scratch.write ("mine.qlx", "<QUILLONSETTINGS/>").getFullPathName() };
    BehaviourRig rig;
    rig.editor->setZoom (150);

    const auto photograph1 = layout::photographs[0].toRectangle();
    const auto photograph2 = layout::photographs[1].toRectangle();
    const juce::Rectangle<int> window { 0, 0, 810, 600 };
    const auto at = [] (juce::Point<int> p) { return (p.toFloat() * 1.5f).toInt(); };

    rig.editor->fileDragEnter (wav, at ({ 5, 5 }).x, at ({ 5, 5 }).y);
    EXPECT_EQ (rig.editor->getDropHighlight()->area, window);
    EXPECT_EQ (outlineAt (*rig.editor, window), refused);

    rig.editor->fileDragMove (wav, at (photograph2.getCentre()).x, at (photograph2.getCentre()).y);
    EXPECT_EQ (rig.editor->getDropHighlight()->area, photograph2);
    EXPECT_EQ (outlineAt (*rig.editor, photograph2), accepted);

    rig.editor->fileDragMove (wav, at (photograph1.getCentre()).x, at (photograph1.getCentre()).y);
    EXPECT_EQ (outlineAt (*rig.editor, photograph1), accepted);
    EXPECT_NE (outlineAt (*rig.editor, photograph2), accepted) << "only where it would land";

    rig.editor->fileDragExit (wav);
    EXPECT_FALSE (rig.editor->getDropHighlight().has_value());
    EXPECT_NE (outlineAt (*rig.editor, photograph1), accepted);

    // A preset would load wherever it is dropped: the whole window.
    rig.editor->fileDragEnter (preset, at (photograph1.getCentre()).x, at (photograph1.getCentre()).y);
    EXPECT_EQ (rig.editor->getDropHighlight()->area, window);
    EXPECT_EQ (outlineAt (*rig.editor, window), accepted);
    rig.editor->fileDragExit (preset);
}

TEST (FileDrop, APresetLoadsWhereverItIsDropped)
{
    FreshZoomSetting fresh;
    Scratch scratch;

    // A preset saved from settings other than the defaults.
    BehaviourRig source;
    source.child<juce::ComboBox> ("C2Cabinet").setSelectedId (160, juce::sendNotificationSync);
    source.knob ("C1HPF").setValue (55.0, juce::sendNotificationSync);
    source.settle();
    const auto preset = scratch.folder.getChildFile ("Top Boost.QLX");
    source.editor->savePreset (preset.withFileExtension (presets::extension));
    ASSERT_TRUE (preset.withFileExtension (presets::extension).moveFileTo (preset));

    const juce::Point<int> places[] { photographCentre (1, 1.0f), photographCentre (2, 1.0f), { 344, 547 }, { 560, 20 }, { 0, 0 } };

    for (const auto at : places)
    {
        SCOPED_TRACE (at.toString());
        BehaviourRig rig;
        dragAndDrop (*rig.editor, { preset.getFullPathName() }, at);
        runMessageLoop (200); // the selectors' change messages load the responses

        for (int i = 0; i < parameter::count; ++i)
            EXPECT_EQ (rig.parameter (i), source.parameter (i)) << parameter::table[(size_t) i].name;
        EXPECT_TRUE (rig.effects->alerts.empty());
    }

    // A broken preset is reported as the Load button reports it, and changes nothing.
    // The report comes after the drop has returned: the dragging program waits for that.
    const auto broken = scratch.write ("broken.qlx", "<QUILLONSETTINGS c1HPF=\"0.3\"");
    BehaviourRig rig;
    const auto before = stateOf (rig.processor);
    rig.editor->fileDragEnter ({ broken.getFullPathName() }, 400, 300);
    rig.editor->filesDropped ({ broken.getFullPathName() }, 400, 300);
    EXPECT_TRUE (rig.effects->alerts.empty());
    runMessageLoop (200);
    EXPECT_EQ (stateOf (rig.processor), before);
    ASSERT_EQ (rig.effects->alerts.size(), 1u);
    EXPECT_EQ (rig.effects->alerts[0].title, "Preset Not Loaded");
}
