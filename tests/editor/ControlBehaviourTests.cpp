// What each control does to the processor when it changes, and how the refresh
// brings host changes into the controls.
#include "BehaviourRig.h"

using namespace quillon;
using namespace quillon::test;

namespace
{
    float idValue (int id) { return (float) id / 1000.0f; }

    int lastCabinetId() { return 10 * layout::itemTexts (layout::List::cabinet).size(); }

    juce::Button* incrementButton (juce::Slider& stepper)
    {
        for (auto* child : stepper.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "+")
                return button;

        return nullptr;
    }
}

TEST (SelectorBehaviour, ChoosingTheSelectedItemAgainSendsNothing)
{
    BehaviourRig rig;
    auto& cabinet = rig.child<juce::ComboBox> ("C1Cabinet");
    ASSERT_NE (cabinet.getSelectedId(), 0) << "the first refresh selects the parameter's item";

    cabinet.setSelectedId (cabinet.getSelectedId());
    runMessageLoop (150);

    EXPECT_TRUE (rig.host.changes.empty());
    EXPECT_TRUE (rig.effects->loads.empty());
}

TEST (SelectorBehaviour, FirstRefreshLoadsEachChannelsSpelledResponseOnce)
{
    BehaviourRig rig;
    rig.close();
    rig.open();
    auto recorder = std::make_unique<RecordingEffects>();
    auto* effects = recorder.get();
    rig.editor->setEffects (std::move (recorder));
    runMessageLoop (200);

    for (const int channel : { 1, 2 })
    {
        const auto expected = rig.processor.getSelection (channel).name;
        EXPECT_EQ (rig.editor->getRememberedResponseName (channel), expected);
        EXPECT_EQ (std::count_if (effects->loads.begin(), effects->loads.end(),
                                  [&] (const auto& l) { return l.channel == channel && l.name == expected; }), 1);
    }

    EXPECT_EQ (effects->loads.size(), 2u);
}

TEST (SelectorBehaviour, NewSelectionSetsParameterLoadsAndMovesStepper)
{
    BehaviourRig rig;
    auto& microphone = rig.child<juce::ComboBox> ("C2Microphone");
    auto& stepper = rig.child<juce::Slider> ("C2MicIncDec");
    const int id = microphone.getSelectedId() == 20 ? 30 : 20;

    microphone.setSelectedId (id, juce::sendNotificationSync);

    EXPECT_EQ (rig.parameter (parameter::c2Microphone), idValue (id));
    ASSERT_EQ (rig.effects->loads.size(), 1u);
    EXPECT_EQ (rig.effects->loads[0].channel, 2);
    EXPECT_EQ (rig.effects->loads[0].name, rig.child<juce::ComboBox> ("C2Cabinet").getText() + " " + microphone.getText() + " "
                                               + rig.child<juce::ComboBox> ("C2MicPos").getText() + " "
                                               + rig.child<juce::ComboBox> ("C2MicDistance").getText());
    EXPECT_EQ (rig.editor->getRememberedResponseName (2), rig.effects->loads[0].name);

    runMessageLoopUntil ([&] { return stepper.getValue() == id; }, 500);
    EXPECT_EQ (stepper.getValue(), id);
}

TEST (SelectorBehaviour, ExternalChannelOnlyRemembersTheNameAndUnloadPlaysIt)
{
    BehaviourRig rig;
    rig.editor->importOrUnload (1);
    rig.forget();

    auto& cabinet = rig.child<juce::ComboBox> ("C1Cabinet");
    auto& stepper = rig.child<juce::Slider> ("C1CabinetIncDec");
    const double stepperBefore = stepper.getValue();
    const int id = cabinet.getSelectedId() == 40 ? 50 : 40;

    cabinet.setSelectedId (id, juce::sendNotificationSync);
    EXPECT_EQ (stepper.getValue(), stepperBefore) << "the handler leaves it; only the next refresh moves it";
    runMessageLoop (120);

    EXPECT_EQ (rig.parameter (parameter::c1Cabinet), idValue (id));
    EXPECT_TRUE (rig.effects->loads.empty());
    EXPECT_TRUE (rig.editor->getRememberedResponseName (1).startsWith (cabinet.getText() + " "));

    rig.editor->importOrUnload (1);
    ASSERT_EQ (rig.effects->loads.size(), 1u);
    EXPECT_EQ (rig.effects->loads[0].channel, 1);
    EXPECT_EQ (rig.effects->loads[0].name, rig.editor->getRememberedResponseName (1));
    EXPECT_FALSE (rig.processor.isExternalLoaded (1));
}

//==============================================================================
TEST (StepperBehaviour, IncrementAtTheLastCabinetStays)
{
    BehaviourRig rig;
    auto& cabinet = rig.child<juce::ComboBox> ("C1Cabinet");
    auto& stepper = rig.child<juce::Slider> ("C1CabinetIncDec");
    cabinet.setSelectedId (lastCabinetId(), juce::sendNotificationSync);
    runMessageLoop (120);
    rig.forget();

    auto* plus = incrementButton (stepper);
    ASSERT_NE (plus, nullptr);
    plus->triggerClick();
    runMessageLoop (150);

    EXPECT_EQ (cabinet.getSelectedId(), lastCabinetId());
    EXPECT_EQ (rig.parameter (parameter::c1Cabinet), idValue (lastCabinetId()));
    EXPECT_TRUE (rig.host.changes.empty());
    EXPECT_TRUE (rig.effects->loads.empty());
}

TEST (StepperBehaviour, IncrementCrossesHeadingsFromItemToItem)
{
    for (const auto list : { layout::List::cabinet, layout::List::microphone })
    {
        const auto headings = layout::headings (list);
        ASSERT_GE (headings.size(), 2u);
        const int lastOfSection = 10 * headings[1].beforeItem;   // the item just above the second heading
        const auto& row = layout::selectors[list == layout::List::cabinet ? 0 : 1];

        BehaviourRig rig;
        auto& selector = rig.child<juce::ComboBox> (row.name);
        auto& stepper = rig.child<juce::Slider> (row.stepperName);
        selector.setSelectedId (lastOfSection, juce::sendNotificationSync);
        runMessageLoop (120);
        rig.forget();

        incrementButton (stepper)->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! rig.effects->loads.empty(); }, 1000));

        EXPECT_EQ (selector.getSelectedId(), lastOfSection + 10);
        EXPECT_EQ (selector.getText(), layout::itemTexts (list)[headings[1].beforeItem]);
        EXPECT_EQ (rig.parameter (row.parameter), idValue (lastOfSection + 10));
        EXPECT_TRUE (rig.effects->loads[0].name.contains (selector.getText()));
    }
}

//==============================================================================
TEST (KnobBehaviour, TooltipsParametersAndEngineValues)
{
    struct Case
    {
        const char* knob;
        double value;
        const char* tooltip;
        int parameterIndex;
        float parameterValue;
    };

    const Case cases[] {
        { "C1Level",   0.0,   "Channel 1 Level: -INF dB",  parameter::c1Level,   0.0f },
        { "C1Level",   0.5,   "Channel 1 Level: -6.0 dB",  parameter::c1Level,   0.5f },
        { "C1Level",   1.0,   "Channel 1 Level: +0.0 dB",  parameter::c1Level,   1.0f },
        { "C1HPF",     20.0,  "High Pass Filter: 20 Hz",   parameter::c1HPF,     0.0f },
        { "C2HMLevel", -3.5,  "High Mid Level: -3.5 dB",   parameter::c2HMLevel, 2.5f / 12.0f },
        { "Dynamics",  0.37,  "Dynamics: 37 %",            parameter::dynamics,  0.37f },
        { "C2Pan",     0.0,   "Channel 2 Pan: Center",     parameter::c2Pan,     0.5f },
        { "C2Pan",     -0.35, "Channel 2 Pan: Left 35 %",  parameter::c2Pan,     0.325f },
        { "C2Pan",     1.0,   "Channel 2 Pan: Right 100 %", parameter::c2Pan,    1.0f },
        { "C1Pan",     -1.0,  "Channel 1 Pan: Left 100 %", parameter::c1Pan,     0.0f },
    };

    BehaviourRig rig;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.knob) + " at " + juce::String (c.value));
        auto& knob = rig.knob (c.knob);

        // Away first, so the wanted value is a change.
        knob.setValue (c.value == knob.getMaximum() ? knob.getMinimum() : knob.getMaximum(), juce::sendNotificationSync);
        knob.setValue (c.value, juce::sendNotificationSync);

        EXPECT_EQ (knob.getTooltip(), c.tooltip);
        EXPECT_NEAR (rig.parameter (c.parameterIndex), c.parameterValue, 1.0e-6f);

        const bool pan = juce::String (c.knob).contains ("Pan");

        if (auto* engineValue = rig.processor.getEngineValues().forParameter (c.parameterIndex); engineValue != nullptr && ! pan)
        {
            EXPECT_EQ (*engineValue, (float) knob.getValue());
        }
    }
}

TEST (KnobBehaviour, HostValueBetweenStepsSnapsUpAndIsSentBack)
{
    BehaviourRig rig;
    auto& highPass = rig.knob ("C1HPF");

    rig.hostSets (parameter::c1HPF, 0.505f);   // 70.5 Hz, half-way between two steps
    ASSERT_TRUE (runMessageLoopUntil ([&] { return highPass.getValue() == 71.0; }, 500));
    runMessageLoop (60);

    EXPECT_EQ (highPass.getTooltip(), "High Pass Filter: 71 Hz");
    EXPECT_EQ (rig.parameter (parameter::c1HPF), 51.0f / 100.0f);
    EXPECT_EQ (rig.processor.getEngineValues().c1.highPassHz, 71.0f);
    ASSERT_FALSE (rig.host.changes.empty());
    EXPECT_EQ (rig.host.changes.back().index, (int) parameter::c1HPF);
    EXPECT_EQ (rig.host.changes.back().value, 51.0f / 100.0f);
}

//==============================================================================
TEST (ToggleBehaviour, BypassClickOnAndOff)
{
    BehaviourRig rig;
    auto& bypass = rig.child<juce::DrawableButton> ("C2LPFBypass");

    for (const bool on : { true, false })
    {
        SCOPED_TRACE (on ? "on" : "off");
        bypass.triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return bypass.getToggleState() == on; }, 500));

        EXPECT_EQ (rig.parameter (parameter::c2LPFBypass), on ? 1.0f : 0.0f);
        EXPECT_EQ (rig.processor.getEngineValues().c2.lowPassBypass, on ? 1.0f : 0.0f);
        EXPECT_EQ (bypass.getTooltip(), on ? "Low Pass Filter Bypassed" : "Low Pass Filter Enabled");
    }
}

TEST (ToggleBehaviour, MuteClickSetsParameterAndEngineValue)
{
    BehaviourRig rig;
    auto& mute = rig.child<juce::DrawableButton> ("C1Mute");

    mute.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mute.getToggleState(); }, 500));

    EXPECT_EQ (rig.parameter (parameter::c1Mute), 1.0f);
    EXPECT_EQ (rig.processor.getEngineValues().c1.mute, 1.0f);
    EXPECT_EQ (mute.getTooltip(), "Channel 1 Mute");
}

TEST (ToggleBehaviour, HostSetsBypassToAFraction)
{
    for (const bool wasOn : { false, true })
    {
        SCOPED_TRACE (wasOn ? "button on" : "button off");
        BehaviourRig rig;
        auto& bypass = rig.child<juce::DrawableButton> ("C1HMFBypass");

        if (wasOn)
        {
            bypass.setToggleState (true, juce::sendNotification);
            rig.settle();
        }

        rig.hostSets (parameter::c1HMFBypass, 0.3f);
        runMessageLoop (150);

        EXPECT_TRUE (bypass.getToggleState());
        EXPECT_EQ (bypass.getTooltip(), "High Mid EQ Bypassed");

        if (wasOn)
        {
            EXPECT_TRUE (rig.host.changes.empty());
            EXPECT_EQ (rig.parameter (parameter::c1HMFBypass), 0.3f);
        }
        else
        {
            ASSERT_EQ (rig.host.changes.size(), 1u);
            EXPECT_EQ (rig.host.changes[0].index, (int) parameter::c1HMFBypass);
            EXPECT_EQ (rig.host.changes[0].value, 1.0f);
            EXPECT_EQ (rig.parameter (parameter::c1HMFBypass), 1.0f);
        }
    }
}

//==============================================================================
TEST (RefreshBehaviour, HostCabinetChangeLoadsTheResponseWithinTheSlowestRefresh)
{
    // A window just opened looks often; one idle for a while looks at its slowest.
    for (const int idleMilliseconds : { 0, 1500 })
    {
        SCOPED_TRACE (idleMilliseconds);
        BehaviourRig rig;
        auto& cabinet = rig.child<juce::ComboBox> ("C1Cabinet");
        const int position = cabinet.getSelectedId() == 30 ? 3 : 2;
        runMessageLoop (idleMilliseconds);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        rig.hostSets (parameter::c1Cabinet, selectionValue (position));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! rig.effects->loads.empty(); }, 1000));
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        // Some slack for a busy machine's message loop.
        EXPECT_LE (elapsed, QuillonAudioProcessorEditor::slowestRefreshMilliseconds + 50.0);
        EXPECT_EQ (cabinet.getSelectedId(), 10 * (position + 1));
        EXPECT_EQ (rig.effects->loads[0].channel, 1);
        EXPECT_TRUE (rig.effects->loads[0].name.startsWith (cabinet.getText() + " "));
        EXPECT_EQ (rig.child<juce::Slider> ("C1CabinetIncDec").getValue(), 10 * (position + 1));
    }
}

TEST (RefreshBehaviour, HostKnobAndPanChangesReachTooltips)
{
    BehaviourRig rig;
    rig.hostSets (parameter::dynamics, 0.37f);
    rig.hostSets (parameter::c1Pan, 0.325f);
    runMessageLoop (150);

    EXPECT_EQ (rig.knob ("Dynamics").getTooltip(), "Dynamics: 37 %");
    EXPECT_EQ (rig.processor.getEngineValues().dynamicsAmount, 0.37f);
    EXPECT_EQ (rig.knob ("C1Pan").getTooltip(), "Channel 1 Pan: Left 35 %");
}
