// A new user's session through the real components, with audio running through
// the processor: the sound follows each step.
#include "BehaviourRig.h"

#include <cmath>

using namespace quillon;
using namespace quillon::test;

namespace
{
    /** The processor's answer to the same noise burst, after its earlier sound has died away. */
    std::vector<float> sound (QuillonAudioProcessor& processor)
    {
        // The 200 silent blocks of 512 samples, 102400 samples or about 2.3 s at 44.1 kHz, let
        // earlier tails die away. The 8 noisy blocks, 4096 samples, are the part that is recorded.
        constexpr int block = 512, silentBlocks = 200, loudBlocks = 8;
        std::vector<float> out;
        juce::MidiBuffer midi;
        // The same seed on every call feeds identical noise, so any difference between two results
        // comes only from the processor's state.
        juce::Random random (7);

        for (int b = 0; b < silentBlocks + loudBlocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, block);
            buffer.clear();

            if (b >= silentBlocks)
                for (int i = 0; i < block; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            // Only the left channel is recorded.
            if (b >= silentBlocks)
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }

        return out;
    }

    // Returns the largest absolute sample difference. The loop reads b at every index of a, so b
    // must be at least as long.
    double difference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double d = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max (d, (double) std::abs (a[i] - b[i]));
        return d;
    }

    // Measuring the difference from an all-zero vector gives the largest absolute sample.
    double peak (const std::vector<float>& a) { return difference (a, std::vector<float> (a.size())); }

    void click (juce::Button& button)
    {
        button.triggerClick();
        // The 150 ms wait lets whatever the click set off reach the processor before the sound is
        // measured.
        runMessageLoop (150);
    }

    // Looks among the stepper's child components for the button labelled "+", and throws if the
    // stepper has none.
    juce::Button& plusOf (juce::Slider& stepper)
    {
        for (auto* child : stepper.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "+")
                return *button;

        throw std::runtime_error ("no increment button");
    }

    /** A click on the browser's list at a point of the list, as the browser reports it. */
    void clickInBrowser (QuillonAudioProcessorEditor& editor, juce::FileBrowserComponent& browser, const juce::File& file)
    {
        // Builds a mouse event at (20, 10) on the list component and passes it straight to the
        // editor's fileClicked, the listener callback a real click would reach.
        auto* list = browser.getDisplayComponent();
        auto& component = dynamic_cast<juce::Component&> (*list);
        const juce::Point<float> at (20.0f, 10.0f);
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &component, &component, now, at, now, 1, false);
        editor.fileClicked (file, event);
    }

    juce::File writeResponse (const juce::File& file)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        // Writes a mono 24-bit WAV at 44.1 kHz. The writer is given the output stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> response (1, 2048);
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (0, i, (i % 97 == 0 ? 0.5f : 0.0f) * std::exp (-(float) i / 400.0f));
        writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
        return file;
    }
}

TEST (EditorSession, ControlsPresetsAndImportDriveTheSound)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillon-session");
    // The fixed folder is deleted first so that files left by an earlier run cannot change the
    // result.
    folder.deleteRecursively();
    folder.createDirectory();
    const auto response = writeResponse (folder.getChildFile ("room.wav"));

    EditorRig rig;
    rig.processor.prepareToPlay (44100.0, 512);
    auto& editor = rig.open();
    runMessageLoop (200);
    const auto start = sound (rig.processor);
    // The starting sound must be audible, or the later silence and difference checks would prove
    // nothing.
    ASSERT_GT (peak (start), 0.01);

    // A cabinet picked with the stepper changes the sound.
    plusOf (rig.child<juce::Slider> ("C1CabinetIncDec")).triggerClick();
    runMessageLoop (200);
    // A single "+" from the default selection gives id 20.
    EXPECT_EQ (rig.child<juce::ComboBox> ("C1Cabinet").getSelectedId(), 20);
    const auto picked = sound (rig.processor);
    EXPECT_GT (difference (start, picked), 1.0e-3);

    // Muting both channels silences it; unmuting brings it back.
    click (rig.child<juce::Button> ("C1Mute"));
    click (rig.child<juce::Button> ("C2Mute"));
    EXPECT_LT (peak (sound (rig.processor)), 1.0e-6);
    click (rig.child<juce::Button> ("C1Mute"));
    click (rig.child<juce::Button> ("C2Mute"));
    // After unmuting, the sound must match the one before muting to within 1e-4.
    EXPECT_LT (difference (sound (rig.processor), picked), 1.0e-4);

    // Saved, changed, loaded back: the same sound.
    const auto preset = folder.getChildFile ("session.qlx");
    // The preset holds cabinet 20 with both channels unmuted.
    editor.savePreset (preset);
    // Three changes are made through three kinds of control, a knob with synchronous notification,
    // a combo box and a button, so a preset that restores only one of them fails.
    rig.child<FilmStripKnob> ("C1Level FilmStripKnob").setValue (0.1, juce::sendNotificationSync);
    rig.child<juce::ComboBox> ("C1Cabinet").setSelectedId (60);
    click (rig.child<juce::Button> ("C2LPFBypass"));
    runMessageLoop (200);
    EXPECT_GT (difference (sound (rig.processor), picked), 1.0e-3);

    editor.loadPreset (preset);
    runMessageLoop (200);
    EXPECT_EQ (rig.child<juce::ComboBox> ("C1Cabinet").getSelectedId(), 20);
    EXPECT_LT (difference (sound (rig.processor), picked), 1.0e-4);

    // A WAV imported into channel 2 plays once clicked; unloading returns to the cabinet.
    auto& browser = rig.browser (2);
    // The browser is fetched, and so built, first, so that the click can be judged by its
    // visibility.
    click (rig.child<juce::Button> ("C2ImportIR"));
    EXPECT_TRUE (browser.isVisible());
    EXPECT_LT (difference (sound (rig.processor), picked), 1.0e-4) << "nothing loads before a file is clicked";

    browser.setRoot (folder);
    // The selection is retried on every pass, because the list fills asynchronously and a file
    // cannot be selected until it appears.
    ASSERT_TRUE (runMessageLoopUntil ([&] { browser.getDisplayComponent()->setSelectedFile (response);
                                           return browser.getHighlightedFile() == response; }, 3000));
    // Nothing loads from highlighting alone. The response is taken only through fileClicked.
    clickInBrowser (editor, browser, response);
    runMessageLoop (100);
    EXPECT_EQ (rig.processor.getExternalFile (2), response);
    EXPECT_GT (difference (sound (rig.processor), picked), 1.0e-3);

    // A second click on the same button unloads the response and hides the browser.
    click (rig.child<juce::Button> ("C2ImportIR"));
    EXPECT_FALSE (browser.isVisible());
    EXPECT_LT (difference (sound (rig.processor), picked), 1.0e-4);

    // The editor is closed before its files are removed.
    rig.close();
    folder.deleteRecursively();
}
