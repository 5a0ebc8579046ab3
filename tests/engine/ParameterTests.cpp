#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using quillon::test::ProcessorRig;

namespace
{
    juce::String textOf (QuillonAudioProcessor& p, int index)
    {
        return p.getParameters()[index]->getCurrentValueAsText();
    }
}

TEST (Parameters, ANewInstanceReportsItsTableWithTwoDecimalTexts)
{
    QuillonAudioProcessor p;
    ASSERT_EQ (p.getParameters().size(), 39);

    struct Case { int index; const char* name; const char* text; };
    for (auto c : { Case { 0, "outputLevel", "0.50" }, Case { 1, "c1Cabinet", "0.01" }, Case { 8, "c1HMF", "0.37" },
                    Case { 25, "sampleRate", "44100.00" }, Case { 35, "c1extIRLoaded", "0.00" }, Case { 38, "c2Pan", "0.50" },
                    Case { 22, "c2Level", "0.50" }, Case { 34, "dynamics", "0.50" } })
    {
        EXPECT_EQ (p.getParameters()[c.index]->getName (64), c.name);
        EXPECT_EQ (textOf (p, c.index), c.text) << c.name;
    }

    EXPECT_EQ (p.getParameterValue (parameter::c1HMF), 7.0f / 19.0f);
    EXPECT_EQ (p.getParameterValue (-1), 0.0f);
    EXPECT_EQ (p.getParameterValue (39), 0.0f);
    p.setParameterValue (39, 1.0f); // ignored
    p.setParameterValue (-1, 1.0f);
}

TEST (Parameters, ValuesAreHeldInRangeSelectionsAtTheirNearestItemAndFlagsAtOneOrZero)
{
    QuillonAudioProcessor p;
    const float nan = std::nanf (""), inf = INFINITY;

    struct Case { int index; float written, stored; };
    for (auto c : { Case { parameter::c1HPF, 1.75f, 1.0f }, Case { parameter::c1HPF, -0.25f, 0.0f }, Case { parameter::c1HPF, 0.3f, 0.3f },
                    Case { parameter::outputLevel, 1.0e30f, 1.0f }, Case { parameter::outputLevel, -inf, 0.5f },
                    Case { parameter::outputLevel, inf, 0.5f }, Case { parameter::outputLevel, nan, 0.5f },
                    Case { parameter::outputLevel, 1.0000001f, 1.0f }, Case { parameter::c1HMF, nan, 7.0f / 19.0f },
                    Case { parameter::c1Cabinet, 0.5f, 0.2f }, Case { parameter::c1Cabinet, 0.049f, 0.05f },
                    Case { parameter::c1Cabinet, 0.0f, 0.01f }, Case { parameter::c2Microphone, 0.081f, 0.08f },
                    Case { parameter::c2MicPos, 1.0f, 0.02f }, Case { parameter::c2MicDistance, nan, 0.01f },
                    Case { parameter::c1extIRLoaded, 0.0f, 0.0f }, Case { parameter::c1extIRLoaded, 0.5f, 1.0f },
                    Case { parameter::c1extIRLoaded, 1.0f, 1.0f }, Case { parameter::c1extIRLoaded, -1.0f, 0.0f },
                    Case { parameter::c1extIRLoaded, nan, 0.0f } })
    {
        p.setParameterValue (c.index, c.written);
        EXPECT_EQ (p.getParameterValue (c.index), c.stored) << parameter::table[(size_t) c.index].name << " written " << c.written;
    }
}

TEST (Parameters, SampleRateReadsTheEngineRateAndRemembersWrites)
{
    QuillonAudioProcessor p;
    p.setParameterValue (parameter::sampleRate, 48000.0f);
    EXPECT_EQ (p.getParameterValue (parameter::sampleRate), 44100.0f);
    EXPECT_EQ (p.getRememberedSampleRate(), 48000.0);

    // The engine runs at the host's rate, standard or not.
    p.setPlayConfigDetails (2, 2, 32000.0, 256);
    p.prepareToPlay (32000.0, 256);
    EXPECT_EQ (p.getEngineSampleRate(), 32000.0);
    EXPECT_EQ (p.getParameterValue (parameter::sampleRate), 32000.0f);
    EXPECT_EQ (p.getRememberedSampleRate(), 48000.0);
}

TEST (Parameters, EngineValuesFollowWritesAtTheNextRefresh)
{
    QuillonAudioProcessor p;
    auto& values = p.getEngineValues();
    EXPECT_EQ (values.c1.highPassHz, 20.0f);
    EXPECT_EQ (values.c1.lowMidHz, 300.0f);
    EXPECT_EQ (values.c1.highMidHz, 9500.0f * (7.0f / 19.0f) + 500.0f);
    EXPECT_EQ (values.c1.lowPassHz, 14000.0f);
    EXPECT_EQ (values.c2.pan, 0.0f);

    p.setParameterValue (parameter::c1HPF, 0.3f);
    p.setParameterValue (parameter::c1Mute, 0.25f);
    p.setParameterValue (parameter::c2Pan, 0.0f);
    EXPECT_EQ (values.c1.highPassHz, 20.0f) << "nothing changes before the refresh";
    EXPECT_EQ (values.c1.mute, 0.0f);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
    EXPECT_EQ (values.c1.highPassHz, 100.0f * 0.3f + 20.0f);
    EXPECT_EQ (values.c1.mute, 0.25f);
    EXPECT_EQ (values.c2.pan, -1.0f);
}

TEST (Parameters, EngineValueMapsAreComputedInSinglePrecision)
{
    struct Case { int index; float v, expected; };
    for (auto c : { Case { parameter::c2HPF, 0.3f, 100.0f * 0.3f + 20.0f },
                    Case { parameter::c1LMF, 0.7f, 500.0f * 0.7f + 100.0f },
                    Case { parameter::c2LMLevel, 0.9f, 12.0f * 0.9f - 6.0f },
                    Case { parameter::c1HMLevel, 0.2f, 12.0f * 0.2f - 6.0f },
                    Case { parameter::c2HMF, 0.1f, 9500.0f * 0.1f + 500.0f },
                    Case { parameter::c1LPF, 0.3f, 7000.0f * 0.3f + 7000.0f },
                    Case { parameter::c1Pan, 0.325f, 2.0f * 0.325f - 1.0f },
                    Case { parameter::outputLevel, 0.7f, 0.7f },
                    Case { parameter::c2LPFBypass, 0.4f, 0.4f } })
        EXPECT_EQ (EngineValues::derive (c.index, c.v), c.expected) << c.index;
}
