// Host automation through the real VST2 library with its window closed: what a host
// sets is heard in the next block, in real time and in offline bounces alike, and what
// plays is what reads back and what a saved state restores.

#include "HostPace.h"
#include "RenderingComparison.h"
#include "UniformNoise.h"
#include "Vst2Plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
    constexpr int block = 256;
    constexpr float cabinet5 = 0.05f; // the fifth cabinet, as selections carry it
    constexpr int c1Cabinet = 1;

    using namespace quillon::test;

    Channels noise (size_t length) { return { uniformNoise (length, 7, 0.25f), uniformNoise (length, 8, 0.25f) }; }

    void start (vst2::Plugin& plugin, Pace pace, double rate)
    {
        plugin.renderOffline (pace == Pace::offline);
        ASSERT_TRUE (plugin.setArrangement (2, 2));
        plugin.start (rate, block);
    }

    /** A state block holding the given text: magic, little-endian length, text, zero. */
    std::vector<char> stateBlock (const std::string& text)
    {
        std::vector<char> block { 'V', 'C', '2', '!' };
        for (int byte = 0; byte < 4; ++byte)
            block.push_back ((char) ((text.size() >> (8 * byte)) & 0xff));
        block.insert (block.end(), text.begin(), text.end());
        block.push_back (0);
        return block;
    }
}

TEST (Vst2Automation, EveryContinuousChangeIsHeardInTheNextBlock)
{
    struct Change { int index; float value; const char* what; };
    const Change changes[] { { 0, 0.25f, "outputLevel" }, { 11, 0.1f, "c1Level" }, { 37, 0.0f, "c1Pan" },
                             { 23, 1.0f, "c1Mute" }, { 34, 1.0f, "dynamics" }, { 5, 1.0f, "c1HPF" }, { 10, 0.0f, "c1LPF" } };
    const auto input = noise (16 * block);
    constexpr int changedBlock = 8;

    for (auto pace : { Pace::offline, Pace::realTime })
    {
        vst2::Plugin steady (QUILLON_VST2_PATH);
        start (steady, pace, 48000.0);
        const auto unchanged = steady.process (input, 2, block);

        for (const auto& change : changes)
        {
            vst2::Plugin plugin (QUILLON_VST2_PATH);
            start (plugin, pace, 48000.0);
            const auto out = plugin.process (input, 2, block, [&] (int b)
            {
                if (b == changedBlock)
                    plugin.setParameter (change.index, change.value);
                keepPace (pace, block, 48000.0);
            });

            EXPECT_EQ (firstDifference (out, unchanged) / block, changedBlock) << change.what << ", " << nameOf (pace);
        }
    }
}

TEST (Vst2Automation, ACabinetChangeIsHeardAtOnceAndRestoresFromTheSavedState)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 37800.0 })
    {
        const auto input = noise ((size_t) rate); // one second
        const size_t changedBlock = 40, changedFrame = changedBlock * block;
        const auto forgotten = changedFrame + (size_t) (0.25 * rate);

        // Before and after: an instance on the first cabinet, and one that started on the fifth.
        vst2::Plugin before (QUILLON_VST2_PATH), after (QUILLON_VST2_PATH);
        after.setParameter (c1Cabinet, cabinet5);
        start (before, Pace::offline, rate);
        start (after, Pace::offline, rate);
        const auto unchanged = before.process (input, 2, block);
        const auto expected = after.process (input, 2, block);

        for (auto pace : { Pace::offline, Pace::realTime })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << nameOf (pace));
            vst2::Plugin plugin (QUILLON_VST2_PATH);
            start (plugin, pace, rate);
            const auto out = plugin.process (input, 2, block, [&] (int b)
            {
                if (b == (int) changedBlock)
                    plugin.setParameter (c1Cabinet, cabinet5);
                keepPace (pace, block, rate);
            });

            for (const auto& channel : out)
                for (auto x : channel)
                    ASSERT_TRUE (std::isfinite (x));

            // Offline the new cabinet comes in as soon as it has warmed up, to the block;
            // live its load runs beside the audio and may take a few blocks more.
            const size_t slack = pace == Pace::offline ? (size_t) block : (size_t) (0.05 * rate);
            const auto heard = firstDifference (out, unchanged, changedFrame);
            EXPECT_GE (heard, (long) changedFrame);
            EXPECT_LT (heard, (long) (changedFrame + responseChangeFrames (rate) + slack));
            EXPECT_LT (maxDifference (out, expected, forgotten), roundingTolerance (expected));
            EXPECT_EQ (plugin.getParameter (c1Cabinet), cabinet5);

            // The saved state brings the same sound back in a new instance.
            vst2::Plugin restored (QUILLON_VST2_PATH);
            restored.setChunk (plugin.getChunk());
            start (restored, Pace::offline, rate);
            EXPECT_EQ (firstDifference (restored.process (input, 2, block), expected, responseChangeFrames (rate)), -1);
        }
    }
}

TEST (Vst2Automation, ValuesBetweenItemsOrOutOfRangeReadBackAsWhatPlays)
{
    vst2::Plugin plugin (QUILLON_VST2_PATH);
    const float nan = std::nanf (""), inf = INFINITY;

    struct Case { int index; float written, readBack; };
    for (auto c : { Case { 1, 0.5f, 0.2f }, Case { 1, 0.034f, 0.03f }, Case { 2, 0.0f, 0.01f }, Case { 3, 0.5f, 0.02f },
                    Case { 4, 0.5f, 0.03f }, Case { 4, nan, 0.01f }, Case { 12, -1.0f, 0.01f },
                    Case { 0, 5.0f, 1.0f }, Case { 0, -1.0f, 0.0f }, Case { 0, 1.0e30f, 1.0f }, Case { 0, inf, 0.5f },
                    Case { 0, -inf, 0.5f }, Case { 0, nan, 0.5f }, Case { 0, 1.0000001f, 1.0f }, Case { 8, nan, 7.0f / 19.0f },
                    Case { 35, 0.5f, 1.0f }, Case { 35, -1.0f, 0.0f }, Case { 35, nan, 0.0f } })
    {
        plugin.setParameter (c.index, c.written);
        EXPECT_EQ (plugin.getParameter (c.index), c.readBack) << "parameter " << c.index << " written " << c.written;
    }
}

TEST (Vst2Automation, AStateSavedBetweenItemsPlaysTheNearestItemFreshOrOverAPlayingInstance)
{
    const auto input = noise (48000);
    vst2::Plugin writer (QUILLON_VST2_PATH);
    std::string text (writer.getChunk().data() + 8);
    const std::string attribute = "c1MicDistance=\"";
    const auto value = text.find (attribute) + attribute.size();
    ASSERT_GT (value, attribute.size());
    text.replace (value, text.find ('"', value) - value, "0.5");
    const auto edited = stateBlock (text);

    vst2::Plugin nearest (QUILLON_VST2_PATH);
    nearest.setParameter (4, 0.03f); // far, the last distance
    start (nearest, Pace::offline, 48000.0);
    const auto expected = nearest.process (input, 2, block);

    vst2::Plugin fresh (QUILLON_VST2_PATH);
    fresh.setChunk (edited);
    EXPECT_EQ (fresh.getParameter (4), 0.03f);
    start (fresh, Pace::offline, 48000.0);
    EXPECT_EQ (firstDifference (fresh.process (input, 2, block), expected, responseChangeFrames (48000.0)), -1);

    vst2::Plugin playing (QUILLON_VST2_PATH);
    start (playing, Pace::offline, 48000.0);
    playing.process (input, 2, block);
    playing.setChunk (edited);
    EXPECT_LT (maxDifference (playing.process (input, 2, block), expected, 12000), roundingTolerance (expected));
}

TEST (Vst2Automation, AnOfflineBounceOfAutomationEqualsTheSamePlayedInRealTime)
{
    constexpr double rate = 48000.0;
    constexpr int bounceBlock = 512;
    const auto input = noise ((size_t) (20 * rate));
    const int blocksPerChange = (int) (0.5 * rate) / bounceBlock;
    std::vector<size_t> cabinetChanges;

    auto render = [&] (Pace pace)
    {
        vst2::Plugin plugin (QUILLON_VST2_PATH);
        plugin.renderOffline (pace == Pace::offline);
        EXPECT_TRUE (plugin.setArrangement (2, 2));
        plugin.start (rate, bounceBlock);
        cabinetChanges.clear();

        return plugin.process (input, 2, bounceBlock, [&] (int b)
        {
            if (b > 0 && b % blocksPerChange == 0)
            {
                const int change = b / blocksPerChange;
                plugin.setParameter (0, change % 2 == 0 ? 0.5f : 0.3f);
                plugin.setParameter (c1Cabinet, (float) ((double) (change % 20 + 1) / 100.0));
                cabinetChanges.push_back ((size_t) b * bounceBlock);
            }

            keepPace (pace, bounceBlock, rate);
        });
    };

    const auto bounced = render (Pace::offline);
    const auto played = render (Pace::realTime);

    // Equal but while a new cabinet comes in, whose load runs beside the audio when live:
    // one that lands a block later than the bounce's leaves the filters on another path
    // of rounding.
    const auto settle = responseChangeFrames (rate) + (size_t) (0.05 * rate);
    const auto tolerance = roundingTolerance (bounced);
    size_t compared = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < input[0].size(); ++i)
    {
        const bool changing = std::any_of (cabinetChanges.begin(), cabinetChanges.end(),
                                           [&] (size_t at) { return i >= at && i < at + settle; });
        if (changing)
            continue;

        ++compared;
        for (size_t c = 0; c < 2; ++c)
            largest = std::max (largest, std::abs (bounced[c][i] - played[c][i]));
    }

    EXPECT_LT (largest, tolerance);
    std::cout << "[ bounce   ] largest difference from the live run outside the cabinet changes: "
              << 20.0 * std::log10 (std::max (largest, 1.0e-20f) / peakOf (bounced)) << " dB of the peak\n";
    EXPECT_GT (compared, input[0].size() / 2);
}

TEST (Vst2Automation, AnswersHostsReadAsTheyExpect)
{
    vst2::Plugin plugin (QUILLON_VST2_PATH);

    // No programs: every program name is empty, terminated where the host reads it.
    for (int opcode : { effGetProgramName, effGetProgramNameIndexed })
    {
        char name[32];
        std::fill (std::begin (name), std::end (name), 'x');
        plugin.dispatch (opcode, 0, 0, name);
        EXPECT_EQ (name[0], '\0') << opcode;
    }

    // The arrangement a host chose is the one announced.
    struct Case { int in, out; };
    for (auto c : { Case { 1, 2 }, Case { 1, 1 }, Case { 2, 2 } })
    {
        ASSERT_TRUE (plugin.setArrangement (c.in, c.out));
        EXPECT_EQ (plugin.effect().numInputs, c.in);
        EXPECT_EQ (plugin.effect().numOutputs, c.out);
    }

    plugin.setArrangement (1, 2);
    plugin.start (44100.0, block);
    const auto out = plugin.process ({ uniformNoise (8192, 3, 0.25f) }, 2, block);
    EXPECT_GT (peakOf (out[1], 4096), 1.0e-3f) << "a mono input plays on both outputs";
    plugin.stop();
}
