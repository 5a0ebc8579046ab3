// Host automation through the real VST3 bundle with no editor open: a change the host
// sends with a block is heard in that block, and a change of cabinet loads its
// response, in real time and offline alike.

#include "HostPace.h"
#include "RenderingComparison.h"
#include "UniformNoise.h"
#include "Vst3Plugin.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int block = 256;
    using namespace quillon::test;

    Channels noise (size_t length) { return { uniformNoise (length, 7, 0.25f), uniformNoise (length, 8, 0.25f) }; }

    void start (vst3::Plugin& plugin, Pace pace, double rate)
    {
        plugin.renderOffline (pace == Pace::offline);
        ASSERT_TRUE (plugin.setArrangement (2, 2));
        plugin.start (rate, block);
    }

    /** Renders the input, sending one parameter's change with block `changedBlock`. */
    Channels renderChanging (Pace pace, double rate, const Channels& input, int parameter, double value, int changedBlock)
    {
        vst3::Plugin plugin (QUILLON_VST3_PATH);
        start (plugin, pace, rate);
        return plugin.process (input, 2, block, [&] (int b)
        {
            if (b == changedBlock)
                plugin.setParameter (plugin.parameterId (parameter), value);
            keepPace (pace, block, rate);
        });
    }
}

TEST (Vst3Automation, EveryChangeIsHeardFromTheBlockItComesWith)
{
    struct Change { int index; double value; const char* what; };
    const Change changes[] { { 0, 0.2, "outputLevel" }, { 37, 0.0, "c1Pan" }, { 23, 1.0, "c1Mute" },
                             { 34, 1.0, "dynamics" }, { 10, 0.0, "c1LPF" } };
    const auto input = noise (16 * block);
    constexpr int changedBlock = 8;

    for (auto pace : { Pace::offline, Pace::realTime })
    {
        const auto unchanged = renderChanging (pace, 48000.0, input, 0, 0.5, -1);

        for (const auto& change : changes)
        {
            const auto out = renderChanging (pace, 48000.0, input, change.index, change.value, changedBlock);
            EXPECT_EQ (firstDifference (out, unchanged) / block, changedBlock) << change.what << ", " << nameOf (pace);
        }
    }
}

TEST (Vst3Automation, ACabinetChangeLoadsItsResponseAndTheStateKeepsIt)
{
    constexpr double fifthCabinet = 4.0 / 19.0; // hosts see the twenty cabinets as steps of 1/19

    for (const double rate : { 44100.0, 96000.0 })
    {
        const auto input = noise ((size_t) rate);
        const size_t changedFrame = 40 * block;
        const auto unchanged = renderChanging (Pace::offline, rate, input, 1, 0.0, -1);
        const auto expected = renderChanging (Pace::offline, rate, input, 1, fifthCabinet, 0);

        for (auto pace : { Pace::offline, Pace::realTime })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << nameOf (pace));
            vst3::Plugin plugin (QUILLON_VST3_PATH);
            start (plugin, pace, rate);
            const auto out = plugin.process (input, 2, block, [&] (int b)
            {
                if (b == 40)
                    plugin.setParameter (plugin.parameterId (1), fifthCabinet);
                keepPace (pace, block, rate);
            });

            const size_t slack = pace == Pace::offline ? (size_t) block : (size_t) (0.05 * rate);
            const auto heard = firstDifference (out, unchanged, changedFrame);
            EXPECT_GE (heard, (long) changedFrame);
            EXPECT_LT (heard, (long) (changedFrame + responseChangeFrames (rate) + slack));
            EXPECT_LT (maxDifference (out, expected, changedFrame + (size_t) (0.25 * rate)), roundingTolerance (expected));

            plugin.stop();
            const auto state = plugin.getState();
            EXPECT_NE (std::string (state.begin(), state.end()).find ("c1Cabinet=\"0.0500000007\""), std::string::npos);
        }
    }
}
