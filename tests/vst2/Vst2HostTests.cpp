#include "SignalPeak.h"
#include "UniformNoise.h"
#include "Vst2Plugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr int fourCharacters (const char (&c)[5])
    {
        return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
    }

    vst2::Plugin load() { return vst2::Plugin (QUILLON_VST2_PATH); }

    using quillon::test::peakOf;

    std::vector<float> noise (size_t length) { return uniformNoise (length, 7, 0.25f); }

    /** "sampleRate" reads inside 0..1, as every parameter does: the rate over 384 kHz. */
    float rateAsRead (double rate) { return (float) (rate / 384000.0); }
}

TEST (Vst2Host, ThePluginIdentifiesItself)
{
    auto plugin = load();
    auto& e = plugin.effect();

    EXPECT_EQ (e.magic, fourCharacters ("VstP"));
    EXPECT_EQ (e.uniqueID, fourCharacters ("QLON"));
    EXPECT_EQ (e.version, 351);
    EXPECT_EQ (e.numParams, 39);
    EXPECT_EQ (e.numPrograms, 0);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);
    EXPECT_EQ (e.initialDelay, 16);
    EXPECT_TRUE (e.flags & effFlagsCanReplacing);
    EXPECT_TRUE (e.flags & effFlagsProgramChunks);
    EXPECT_TRUE (e.flags & effFlagsNoSoundInStop);
    EXPECT_FALSE (e.flags & effFlagsIsSynth);

    EXPECT_EQ (plugin.text (effGetEffectName), "Quillon");
    EXPECT_EQ (plugin.text (effGetProductString), "Quillon");
    EXPECT_FALSE (plugin.text (effGetVendorString).empty());
    EXPECT_EQ (plugin.dispatch (effGetVendorVersion), 351);
    EXPECT_EQ (plugin.dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (plugin.dispatch (52 /* get tail size */), 1) << "no tail";
}

TEST (Vst2Host, CapabilitiesAnswerAsDocumented)
{
    auto plugin = load();

    struct Case { const char* capability; int answer; };
    for (auto c : { Case { "receiveVstEvents", -1 }, Case { "receiveVstMidiEvent", -1 }, Case { "receiveVstMidiEvents", -1 },
                    Case { "sendVstEvents", -1 }, Case { "sendVstMidiEvent", -1 }, Case { "sendVstMidiEvents", -1 },
                    Case { "receiveVstTimeInfo", 1 }, Case { "conformsToWindowRules", 1 }, Case { "bypass", 1 },
                    Case { "openCloseAnyThread", -1 }, Case { "somethingElse", 0 }, Case { "supportsViewDpiScaling", 0 },
                    Case { "hasCockosExtensions", 0 }, Case { "hasCockosViewAsConfig", 0 }, Case { "MPE", 0 }, Case { "Bypass", 0 } })
        EXPECT_EQ (plugin.canDo (c.capability), c.answer) << c.capability;
}

TEST (Vst2Host, OnlyMonoAndStereoArrangementsAreAccepted)
{
    auto plugin = load();

    struct Case { int in, out; bool accepted; };
    for (auto c : { Case { 1, 1, true }, Case { 2, 2, true }, Case { 1, 2, true }, Case { 2, 1, false } })
        EXPECT_EQ (plugin.setArrangement (c.in, c.out), c.accepted) << c.in << "x" << c.out;
}

TEST (Vst2Host, ParametersHaveNamesTextsAndValuesInRange)
{
    auto plugin = load();

    struct Case { int index; const char* name; const char* display; };
    for (auto c : { Case { 0, "outputLevel", "0.50" }, Case { 1, "c1Cabinet", "0.01" }, Case { 25, "sampleRate", "44100.00" },
                    Case { 36, "c2extIRLoaded", "0.00" }, Case { 38, "c2Pan", "0.50" } })
    {
        EXPECT_EQ (plugin.text (effGetParamName, c.index), c.name);
        EXPECT_EQ (plugin.text (effGetParamDisplay, c.index), c.display) << c.name;
    }

    plugin.setParameter (5, 1.5f);
    EXPECT_EQ (plugin.getParameter (5), 1.0f);
    plugin.setParameter (35, 0.5f);
    EXPECT_EQ (plugin.getParameter (35), 1.0f);
    plugin.setParameter (25, 48000.0f);
    EXPECT_EQ (plugin.getParameter (25), rateAsRead (44100.0));
    EXPECT_EQ (plugin.getParameter (39), 0.0f);
}

TEST (Vst2Host, TheSampleRateReadsTheRateTheEngineRunsAtWhateverIsWritten)
{
    auto plugin = load();
    plugin.setParameter (25, 48000.0f);
    plugin.setParameter (25, plugin.getParameter (25)); // every write reaches the plug-in, equal or not
    EXPECT_EQ (plugin.getParameter (25), rateAsRead (44100.0));
    EXPECT_EQ (plugin.text (effGetParamDisplay, 25), "44100.00");

    plugin.start (32000.0, 256);
    EXPECT_EQ (plugin.getParameter (25), rateAsRead (32000.0));
    EXPECT_EQ (plugin.text (effGetParamDisplay, 25), "32000.00");
    plugin.stop();
}

TEST (Vst2Host, StateChunksRoundTrip)
{
    auto plugin = load();
    const auto fresh = plugin.getChunk();
    ASSERT_GT (fresh.size(), 9u);
    EXPECT_EQ (std::string (fresh.data(), 4), "VC2!");
    EXPECT_EQ (fresh.back(), 0);
    const std::string text (fresh.data() + 8);
    EXPECT_EQ (text.rfind ("<QUILLONSETTINGS outputLevel=\"0.5\" c1Cabinet=\"0.00999999978\"", 0), 0u);

    plugin.setParameter (0, 0.25f);
    const auto changed = plugin.getChunk();
    plugin.setChunk (fresh);
    EXPECT_EQ (plugin.getParameter (0), 0.5f);
    EXPECT_EQ (plugin.getChunk(), fresh);
    plugin.setChunk (changed);
    EXPECT_EQ (plugin.getParameter (0), 0.25f);
}

TEST (Vst2Host, ProcessesAudioFollowingParameters)
{
    auto plugin = load();
    ASSERT_TRUE (plugin.setArrangement (2, 2));
    plugin.start (48000.0, 256);

    const std::vector<std::vector<float>> input { noise (16384), noise (16384) };
    const auto out = plugin.process (input, 2, 256);
    EXPECT_GT (peakOf (out[0], 4096), 1.0e-3f);
    EXPECT_GT (peakOf (out[1], 4096), 1.0e-3f);

    // Both mutes: silence once the refresh has carried them to the engine.
    plugin.setParameter (23, 1.0f);
    plugin.setParameter (24, 1.0f);
    plugin.idleFor (150);
    const auto muted = plugin.process (input, 2, 256);
    EXPECT_EQ (peakOf (muted[0]), 0.0f);
    EXPECT_EQ (peakOf (muted[1]), 0.0f);
    plugin.stop();
}

TEST (Vst2Host, HostBypassPassesTheInputLateByTheLatency)
{
    auto plugin = load();
    ASSERT_TRUE (plugin.setArrangement (2, 2));
    plugin.start (48000.0, 256);

    // FST has no name for the opcode; hosts send its number.
    constexpr int setBypassOpcode = 44;
    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 1), 1);

    const std::vector<std::vector<float>> input { noise (4096), noise (4096) };
    const auto out = plugin.process (input, 2, 256);
    const int latency = plugin.effect().initialDelay;
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = (size_t) latency; i < 4096; ++i)
            ASSERT_EQ (out[channel][i], input[channel][i - (size_t) latency]) << "sample " << i;

    EXPECT_EQ (plugin.dispatch (setBypassOpcode, 0, 0), 1);
    EXPECT_NE (plugin.process (input, 2, 256)[0], out[0]) << "processing again";
    plugin.stop();
}

TEST (Vst2Host, ARateChangeWhilePlayingSoundsLikeAFreshInstance)
{
    const std::vector<std::vector<float>> input { noise (16384), noise (16384) };
    auto playing = load();
    ASSERT_TRUE (playing.setArrangement (2, 2));

    for (auto rate : { 44100.0, 96000.0, 44100.0, 11025.0 })
    {
        playing.start (rate, 256);
        const auto out = playing.process (input, 2, 256);
        playing.stop();

        auto fresh = load();
        ASSERT_TRUE (fresh.setArrangement (2, 2));
        fresh.start (rate, 256);
        EXPECT_EQ (out, fresh.process (input, 2, 256)) << rate;
        EXPECT_EQ (playing.getParameter (25), rateAsRead (rate)) << "the rate the engine runs at";
        fresh.stop();
    }
}
