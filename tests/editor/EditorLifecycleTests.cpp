// Opening and closing the window, and its refresh from the processor.
#include "EditorRig.h"

#include "ResponseNames.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace quillon;
using namespace quillon::test;

TEST (EditorLifecycle, OpensAndClosesRepeatedly)
{
    EditorRig rig;

    for (int i = 0; i < 20; ++i)
    {
        auto& editor = rig.open();
        EXPECT_EQ (rig.processor.getActiveEditor(), &editor);
        runMessageLoop (i % 4 == 0 ? 70 : 5); // sometimes long enough for a refresh, sometimes not
        rig.close();
        EXPECT_EQ (rig.processor.getActiveEditor(), nullptr);
    }

    // Messages the closed editors left behind find nobody.
    runMessageLoop (100);
}

TEST (EditorLifecycle, OpensAndClosesWhileAudioRuns)
{
    EditorRig rig;
    // Prepares the processor for 256-sample blocks at 44.1 kHz before the audio thread starts,
    // because that thread calls processBlock with buffers of that size.
    rig.processor.prepareToPlay (44100.0, 256);

    // These three atomics are shared with the audio thread: running ends its loop, blocks counts
    // finished blocks, and finite drops to false for good once any output sample is NaN or
    // infinite.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        // The fixed seed gives the same noise on every run, so a failure can be repeated.
        juce::Random random (3);

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            {
                // The processor's callback lock is held around processBlock, as a JUCE host
                // wrapper does, so each block is serialised with anything else that takes that
                // lock.
                const juce::ScopedLock lock (rig.processor.getCallbackLock());
                rig.processor.processBlock (buffer, midi);
            }

            // Checks every output sample of both channels, not just a spot sample, because a
            // single bad value is enough to fail the test.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        finite = false;

            ++blocks;
            // The 2 ms pause gives the message thread room to run between blocks.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // The editor is created and destroyed while processBlock keeps running on the other thread, so
    // editor construction and destruction overlap with audio processing.
    for (int i = 0; i < 10; ++i)
    {
        rig.open();
        runMessageLoop (80);
        rig.close();
        runMessageLoop (5);
    }

    // The loop must be told to stop before join, or join would wait forever.
    running = false;
    audio.join();

    // More than 20 blocks shows that the audio thread really ran during the ten cycles, which take
    // roughly 850 ms of message loop.
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (finite);
}

namespace
{
    // child throws when no combo box has that name, so a misspelt selector fails loudly instead of
    // comparing empty text.
    juce::String selectorText (EditorRig& rig, const char* name)
    {
        return rig.child<juce::ComboBox> (name).getText();
    }
}

TEST (EditorRefresh, TheFirstRefreshBringsTheControlsToTheParameters)
{
    EditorRig rig;
    rig.open();
    // C2MicDistance reading "Close" is taken as the sign that the first refresh has run. ASSERT
    // stops the test after the 5000 ms default rather than checking controls that were never
    // refreshed.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectorText (rig, "C2MicDistance") == "Close"; }));

    struct SelectorCase { const char* selector; const char* text; const char* stepper; };
    // Each default selection shows its stepper at 10. For comparison, list position 19 shows 200
    // in the next test.
    for (const auto& c : { SelectorCase { "C1Cabinet", "1960", "C1CabinetIncDec" }, SelectorCase { "C1Microphone", "121", "C1MicIncDec" },
                           SelectorCase { "C1MicPos", "On Axis", "C1MicPosIncDec" }, SelectorCase { "C1MicDistance", "Close", "C1MicDistIncDec" },
                           SelectorCase { "C2Cabinet", "1960", "C2CabinetIncDec" }, SelectorCase { "C2MicDistance", "Close", "C2MicDistIncDec" } })
    {
        EXPECT_EQ (selectorText (rig, c.selector), c.text) << c.selector;
        EXPECT_EQ (rig.child<juce::Slider> (c.stepper).getValue(), 10.0) << c.stepper;
    }

    struct KnobCase { const char* name; double value; const char* tooltip; };
    // Values are in display units. The tooltips print frequencies as whole Hz, levels in dB with
    // one decimal and dynamics in percent: a level of 0.5 gives 20·log10(0.5) ≈ -6.02, shown as
    // "-6.0 dB".
    for (const auto& c : { KnobCase { "C1HPF", 20, "High Pass Filter: 20 Hz" },
                           KnobCase { "C1LPF", 14000, "Low Pass Filter: 14000 Hz" },
                           KnobCase { "C2LMF", 300, "Low Mid Frequency: 300 Hz" },
                           KnobCase { "C2HMF", 4000, "High Mid Frequency: 4000 Hz" },
                           KnobCase { "C1HMLevel", 0, "High Mid Level: 0 dB" },
                           KnobCase { "C2Level", 0.5, "Channel 2 Level: -6.0 dB" },
                           KnobCase { "OutputLevel", 0.5, "Master Level: -6.0 dB" },
                           KnobCase { "Dynamics", 0.5, "Dynamics: 50 %" } })
    {
        // Each knob's component name is the control name followed by " FilmStripKnob".
        auto& knob = rig.child<FilmStripKnob> (juce::String (c.name) + " FilmStripKnob");
        EXPECT_DOUBLE_EQ (knob.getValue(), c.value) << c.name;
        EXPECT_EQ (knob.getTooltip(), c.tooltip) << c.name;
    }

    EXPECT_EQ (rig.child<FilmStripKnob> ("C1Pan FilmStripKnob").getValue(), 0.0);
    EXPECT_EQ (rig.child<FilmStripKnob> ("C2Pan FilmStripKnob").getValue(), 0.0);
}

TEST (EditorRefresh, HostChangesReachTheControls)
{
    EditorRig rig;
    rig.open();
    // By this point the initial refresh has passed, so the values set below can only reach the
    // controls through a later refresh.
    runMessageLoop (120);

    // The host writes normalised values. selectionValue turns a list position into the normalised
    // value of that entry.
    rig.processor.setParameterValue (parameter::c2Cabinet, selectionValue (19));
    rig.processor.setParameterValue (parameter::c1Microphone, selectionValue (7));
    rig.processor.setParameterValue (parameter::c1HPF, 0.3f);
    // A normalised pan of 0.25 shows as -0.5 on a knob that runs from -1 to 1 (0.25 × 2 − 1).
    rig.processor.setParameterValue (parameter::c2Pan, 0.25f);
    rig.processor.setParameterValue (parameter::c1LMFBypass, 1.0f);
    rig.processor.setParameterValue (parameter::c2Mute, 1.0f);

    // Only C2Cabinet is waited on. The checks that follow expect the same refresh to have carried
    // every other change.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectorText (rig, "C2Cabinet") == "Motown"; }));
    EXPECT_EQ (rig.child<juce::Slider> ("C2CabinetIncDec").getValue(), 200.0);
    EXPECT_EQ (selectorText (rig, "C1Microphone"), "U87");
    EXPECT_EQ (rig.child<FilmStripKnob> ("C1HPF FilmStripKnob").getValue(), 50.0);
    EXPECT_EQ (rig.child<FilmStripKnob> ("C1HPF FilmStripKnob").getTooltip(), "High Pass Filter: 50 Hz");
    EXPECT_EQ (rig.child<FilmStripKnob> ("C2Pan FilmStripKnob").getValue(), -0.5);
    EXPECT_TRUE (rig.child<juce::DrawableButton> ("C1LMFBypass").getToggleState());
    // The untouched neighbouring buttons must stay off, so a refresh that set every button would
    // fail.
    EXPECT_FALSE (rig.child<juce::DrawableButton> ("C1HMFBypass").getToggleState());
    EXPECT_TRUE (rig.child<juce::DrawableButton> ("C2Mute").getToggleState());
    EXPECT_FALSE (rig.child<juce::DrawableButton> ("C1Mute").getToggleState());
}
