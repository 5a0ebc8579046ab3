#include "SignalPeak.h"
#include "UniformNoise.h"
#include "Vst3Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    vst3::Plugin load() { return vst3::Plugin (QUILLON_VST3_PATH); }

    using quillon::test::peakOf;

    std::vector<float> noise (size_t length) { return uniformNoise (length, 7, 0.25f); }
}

TEST (Vst3Host, TheFactoryIdentifiesThePlugin)
{
    auto plugin = load();

    const auto factory = plugin.factoryInfo();
    EXPECT_EQ (factory.vendor, "Quillon Audio");
    EXPECT_EQ (factory.url, "https://quillon.audio");
    EXPECT_EQ (factory.email, "");

    const auto classes = plugin.classes();
    ASSERT_EQ (classes.size(), 2u);
    EXPECT_EQ (classes[0].category, "Audio Module Class");
    EXPECT_EQ (classes[1].category, "Component Controller Class");
    for (auto& c : classes)
    {
        EXPECT_EQ (c.name, "Quillon");
        EXPECT_EQ (c.subCategories, "Fx");
        EXPECT_EQ (c.vendor, "Quillon Audio");
        EXPECT_EQ (c.version, "3.5.1");
    }
}

TEST (Vst3Host, ParametersAreOursPlusTheWrappersBypass)
{
    auto plugin = load();
    ASSERT_EQ (plugin.parameterCount(), 40);

    // Ids are JUCE's hashes of our parameters' indices as text: hosts store automation under them.
    struct Case { int index; const char* title; std::uint32_t id; };
    for (auto c : { Case { 0, "outputLevel", 0x30 }, Case { 1, "c1Cabinet", 0x31 }, Case { 10, "c1LPF", 0x61f },
                    Case { 25, "sampleRate", 0x643 }, Case { 38, "c2Pan", 0x665 } })
    {
        EXPECT_EQ (plugin.parameterTitle (c.index), c.title);
        EXPECT_EQ (plugin.parameterId (c.index), c.id) << c.title;
    }

    // The sample rate is a read-out, so hosts must not automate it.
    for (int i = 0; i < 39; ++i)
    {
        const auto p = plugin.parameter (i);
        EXPECT_EQ (p.canAutomate, i != 25) << p.title;
        EXPECT_FALSE (p.isBypass) << p.title;
    }

    // Our processor has no bypass parameter, so JUCE's wrapper adds the one VST3 hosts expect.
    const auto bypass = plugin.parameter (39);
    EXPECT_EQ (bypass.title, "Bypass");
    EXPECT_EQ (bypass.id, 0x62797073u) << "'byps'";
    EXPECT_TRUE (bypass.isBypass);
    EXPECT_TRUE (bypass.canAutomate);
}

TEST (Vst3Host, OnlyMonoAndStereoArrangementsAreAccepted)
{
    auto plugin = load();

    struct Case { int in, out; bool accepted; };
    for (auto c : { Case { 1, 1, true }, Case { 2, 2, true }, Case { 1, 2, true }, Case { 2, 1, false } })
        EXPECT_EQ (plugin.setArrangement (c.in, c.out), c.accepted) << c.in << "x" << c.out;
}

TEST (Vst3Host, StateRoundTripsThroughComponentAndController)
{
    auto plugin = load();
    const auto fresh = plugin.getState();
    ASSERT_GT (fresh.size(), 9u);
    EXPECT_EQ (std::string (fresh.data(), 4), "VC2!");
    const std::string text (fresh.data() + 8);
    EXPECT_EQ (text.rfind ("<QUILLONSETTINGS outputLevel=\"0.5\" ", 0), 0u);

    // JUCE's wrapper keeps its bypass flag after our settings.
    const std::string privateTag = "JUCEPrivateData";
    EXPECT_EQ (std::string (fresh.end() - (long) privateTag.size(), fresh.end()), privateTag);

    const auto mute = text.find ("c1Mute=\"0\"");
    ASSERT_NE (mute, std::string::npos);
    auto muted = fresh;
    muted[8 + mute + 8] = '1';

    EXPECT_EQ (plugin.parameterValue (23), 0.0);
    plugin.setState (muted);
    EXPECT_EQ (plugin.getState(), muted);
    EXPECT_EQ (plugin.parameterValue (23), 1.0) << "the controller follows";
    plugin.setState (fresh);
    EXPECT_EQ (plugin.getState(), fresh);
    EXPECT_EQ (plugin.parameterValue (23), 0.0);
}

TEST (Vst3Host, ProcessesNoise)
{
    auto plugin = load();

    for (int channels : { 1, 2 })
    {
        ASSERT_TRUE (plugin.setArrangement (channels, channels));
        plugin.start (48000.0, 256);

        const std::vector<std::vector<float>> input ((size_t) channels, noise (16384));
        const auto out = plugin.process (input, channels, 256);
        for (auto& channel : out)
            EXPECT_GT (peakOf (channel, 4096), 1.0e-3f) << channels << " channels";
        plugin.stop();
    }
}

TEST (Vst3Host, HostBypassPassesTheInputLateByTheLatency)
{
    auto plugin = load();
    ASSERT_TRUE (plugin.setArrangement (2, 2));
    plugin.start (48000.0, 256);

    const auto bypass = plugin.parameter (plugin.parameterCount() - 1);
    ASSERT_TRUE (bypass.isBypass);
    plugin.setParameter (bypass.id, 1.0);

    const std::vector<std::vector<float>> input { noise (4096), uniformNoise (4096, 8, 0.25f) };
    const auto out = plugin.process (input, 2, 256);
    const int latency = plugin.latencySamples();
    EXPECT_EQ (latency, 16);
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = (size_t) latency; i < 4096; ++i)
            ASSERT_EQ (out[channel][i], input[channel][i - (size_t) latency]) << "sample " << i;

    plugin.setParameter (bypass.id, 0.0);
    EXPECT_NE (plugin.process (input, 2, 256)[0], out[0]) << "processing again";
    plugin.stop();
}
