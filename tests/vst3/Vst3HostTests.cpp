#include "SignalPeak.h"
#include "UniformNoise.h"
#include "Vst3Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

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

TEST (Vst3Host, ParametersAreOursPlusTheWrappersBypassAndProgram)
{
    auto plugin = load();
    ASSERT_EQ (plugin.parameterCount(), 41);

    // Ids are JUCE's hashes of our parameters' names: stable, and what hosts store automation under.
    const auto hashOf = [] (const std::string& name)
    {
        std::uint32_t h = 0;
        for (auto c : name)
            h = 31 * h + (std::uint32_t) c;
        return h & 0x7fffffffu;
    };

    struct Case { int index; const char* name; const char* title; };
    for (auto c : { Case { 0, "outputLevel", "Output Level" }, Case { 1, "c1Cabinet", "Ch 1 Cabinet" },
                    Case { 10, "c1LPF", "Ch 1 Low-Pass" }, Case { 25, "sampleRate", "Sample Rate" },
                    Case { 30, "c2HPFBypass", "Ch 2 High-Pass Bypass" }, Case { 38, "c2Pan", "Ch 2 Pan" } })
    {
        EXPECT_EQ (plugin.parameterTitle (c.index), c.title);
        EXPECT_EQ (plugin.parameterId (c.index), hashOf (c.name)) << c.title;
    }

    std::set<std::uint32_t> ids;
    for (int i = 0; i < plugin.parameterCount(); ++i)
        ids.insert (plugin.parameterId (i));
    EXPECT_EQ ((int) ids.size(), plugin.parameterCount());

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

    // With programs to offer, the wrapper adds the parameter that hosts change programs with.
    const auto program = plugin.parameter (40);
    EXPECT_EQ (program.title, "Program");
    EXPECT_EQ (program.id, 0x70727374u) << "'prst'";
    EXPECT_TRUE (program.isProgramChange);
    EXPECT_EQ (program.stepCount + 1, (int) plugin.programNames().size());
}

TEST (Vst3Host, ProgramsAreTheFactoryPresetsAndSelectingOneRestoresIt)
{
    auto plugin = load();
    const auto names = plugin.programNames();
    ASSERT_GE (names.size(), 24u);
    EXPECT_EQ (std::set<std::string> (names.begin(), names.end()).size(), names.size()) << "distinct names";

    const auto textOf = [] (const std::vector<char>& state) { return std::string (state.data() + 8); };
    const auto fresh = plugin.getState();

    // Each program's element, as the state spells it; attributes it leaves alone keep their defaults.
    struct Case { const char* program; std::vector<const char*> attributes; };
    for (const auto& c : { Case { "Tweed Clean", { "c1Cabinet=\"0.170000002\"", "c1Microphone=\"0.0500000007\"", "c2Mute=\"1\"", "c2Cabinet=\"0.00999999978\"" } },
                           Case { "1960 Crunch", { "c1Cabinet=\"0.00999999978\"", "dynamics=\"0.600000024\"", "c1Level=\"1\"", "c2Level=\"0.5\"" } },
                           Case { "Eagle Wall", { "c1Pan=\"0\"", "c2Pan=\"1\"", "c2Microphone=\"0.0199999996\"", "c2Mute=\"0\"" } },
                           Case { "Bass Blend", { "c1Cabinet=\"0.189999998\"", "c2Cabinet=\"0.200000003\"", "c2MicDistance=\"0.0299999993\"" } } })
    {
        const auto found = std::find (names.begin(), names.end(), c.program);
        ASSERT_NE (found, names.end()) << c.program;
        ASSERT_TRUE (plugin.selectProgram ((int) (found - names.begin()))) << c.program;

        const auto state = plugin.getState();
        EXPECT_EQ (std::string (state.data(), 4), "VC2!");
        EXPECT_EQ (state.size(), fresh.size() - textOf (fresh).size() + textOf (state).size()) << "the same document, other values";
        for (auto* attribute : c.attributes)
            EXPECT_NE (textOf (state).find (std::string (" ") + attribute + " "), std::string::npos) << c.program << ": " << attribute;
    }
}

TEST (Vst3Host, AfterAProgramChangeTheControllerReadsTheProgramsValues)
{
    auto plugin = load();
    plugin.setArrangement (2, 2);
    plugin.start (44100.0, 256);
    const auto names = plugin.programNames();

    // Chosen from a host's preset menu while it plays. Where the host's thread is not
    // JUCE's message thread (Linux without the window open), the values reach the
    // controller through the host, as changes the plug-in reports with the next block.
    const auto select = [&] (const char* program)
    {
        const auto found = std::find (names.begin(), names.end(), program);
        const auto selected = found != names.end() && plugin.selectProgram ((int) (found - names.begin()));
        plugin.process ({ std::vector<float> (256), std::vector<float> (256) }, 2, 256);
        return selected;
    };
    const auto shown = [&] (int index) { return plugin.parameterText (plugin.parameterId (index), plugin.parameterValue (index)); };

    // "Tweed Clean" sets these; "Eagle Wall" after it leaves some of them at their defaults again.
    struct Case { int index; const char* tweedClean; const char* eagleWall; };
    const Case cases[] { { 0, "-7.1 dB", "-6.2 dB" }, { 1, "Tweed", "Eagle" }, { 2, "57", "57" }, { 5, "60 Hz", "100 Hz" },
                         { 11, "0.0 dB", "-6.0 dB" }, { 24, "On", "Off" }, { 34, "15 %", "90 %" }, { 37, "C", "L 100" } };

    ASSERT_TRUE (select ("Tweed Clean"));
    for (const auto& c : cases)
        EXPECT_EQ (shown (c.index), c.tweedClean) << "Tweed Clean: " << plugin.parameterTitle (c.index);

    ASSERT_TRUE (select ("Eagle Wall"));
    for (const auto& c : cases)
        EXPECT_EQ (shown (c.index), c.eagleWall) << "Eagle Wall: " << plugin.parameterTitle (c.index);

    plugin.stop();

    // Every parameter reads as a controller given the same state by a host reads it.
    auto restored = load();
    restored.setState (plugin.getState());
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ (plugin.parameterValue (i), restored.parameterValue (i)) << plugin.parameterTitle (i);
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

TEST (Vst3Host, ParametersReadAsPeopleReadThem)
{
    auto plugin = load();
    const auto id = [&] (int index) { return plugin.parameterId (index); };

    struct Case { int index; double value; const char* text; };
    for (auto c : { Case { 1, 0.0, "1960" }, Case { 1, 1.0, "Motown" }, Case { 2, 7.0 / 7.0, "U87" }, Case { 3, 1.0, "Off Axis" },
                    Case { 4, 1.0, "Far" }, Case { 5, 0.6, "80 Hz" }, Case { 8, 0.2, "2.4 kHz" }, Case { 9, 0.25, "-3.0 dB" },
                    Case { 0, 0.0, "-inf dB" }, Case { 0, 0.5, "-6.0 dB" }, Case { 37, 0.3, "L 40" }, Case { 37, 0.5, "C" },
                    Case { 38, 1.0, "R 100" }, Case { 23, 1.0, "On" }, Case { 26, 0.0, "Off" }, Case { 34, 0.5, "50 %" },
                    Case { 35, 1.0, "On" } })
    {
        EXPECT_EQ (plugin.parameterText (id (c.index), c.value), c.text) << c.index;
        // Texts carry one decimal: "-6.0 dB" reads back as 0.501.
        EXPECT_NEAR (plugin.parameterValueForText (id (c.index), c.text), c.value, 2.0e-3) << c.text;
    }

    // Selections are stepped: every host value lands on an item, and every item is reachable.
    struct Selection { int index, items; };
    for (auto s : { Selection { 1, 20 }, Selection { 2, 8 }, Selection { 3, 2 }, Selection { 4, 3 }, Selection { 15, 3 }, Selection { 35, 2 } })
    {
        EXPECT_EQ (plugin.parameter (s.index).stepCount, s.items - 1) << s.index;
        std::set<std::string> seen;
        for (int k = 0; k <= 100; ++k)
            seen.insert (plugin.parameterText (id (s.index), k / 100.0));
        EXPECT_EQ ((int) seen.size(), s.items) << s.index;
        EXPECT_EQ (seen.count ("None"), 0u) << s.index;
    }
}

TEST (Vst3Host, ASelectionSavesTheSameStateAsTheVst2Does)
{
    auto plugin = load();
    plugin.setArrangement (2, 2);
    plugin.start (44100.0, 256);
    plugin.setParameter (plugin.parameterId (1), 1.0 / 19.0); // the second cabinet
    plugin.process ({ std::vector<float> (256), std::vector<float> (256) }, 2, 256);
    plugin.stop();

    const auto state = plugin.getState();
    EXPECT_NE (std::string (state.begin(), state.end()).find ("c1Cabinet=\"0.0199999996\""), std::string::npos)
        << "the value the VST2 stores for the second cabinet";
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

    const auto bypass = plugin.parameter (39);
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
