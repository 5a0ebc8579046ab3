/*
 * Tests that FilterChain, which runs a trim, four biquad stages with bypass blends and an output
 * level as one node, gives the same samples as those stages built from separate multiply, filter
 * and Blend nodes. chainOf and nodesOf build the two versions from a Settings4 whose fields are
 * read live through pointers. This lets changeBefore alter both the same way between blocks. The
 * checks are bit-exact per sample across rates, channel counts, block lengths and setting changes,
 * plus equal current values before processing. A last test checks that a moved filter glides
 * without a spike and ends on the coefficients TunedBiquad designs for the new settings.
 */
#include "ArithmeticNodes.h"
#include "BiquadFilters.h"
#include "Blend.h"
#include "FilterChain.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    constexpr float trim = 0.3f, wideRq = 1.4285714f, narrowRq = 0.71428573f;

    struct Settings4
    {
        float highPassHz = 80.0f, lowMidHz = 400.0f, lowMidDb = 4.0f, highMidHz = 3000.0f, highMidDb = -6.0f;
        float lowPassHz = 7000.0f, level = 0.8f;
        // Each bypass is the third argument of a Blend between the filtered and the unfiltered
        // signal in nodesOf, and values between 0 and 1 are used as well.
        float highPassBypass = 0.0f, lowMidBypass = 0.0f, highMidBypass = 0.0f, lowPassBypass = 0.0f;
    };

    QorDSP chainOf (const QorDSP& in, Settings4& v)
    {
        // Only the last stage takes a level pointer; nodesOf shows what the chain has to match for
        // it.
        return FilterChain (in, trim, {
            { BiquadShape::highPass, &v.highPassHz, wideRq, nullptr, &v.highPassBypass },
            { BiquadShape::peak, &v.lowMidHz, narrowRq, &v.lowMidDb, &v.lowMidBypass },
            { BiquadShape::peak, &v.highMidHz, wideRq, &v.highMidDb, &v.highMidBypass },
            { BiquadShape::lowPass, &v.lowPassHz, wideRq, nullptr, &v.lowPassBypass, &v.level },
        });
    }

    /** The same stages from separate filter, multiply and Blend nodes. */
    QorDSP nodesOf (const QorDSP& in, Settings4& v)
    {
        const auto live = [] (float& value) { return FloatPtr (&value); };
        const auto trimmed = in * Scalar (trim);
        const auto e1 = Blend (BHiPass (trimmed, live (v.highPassHz), Scalar (wideRq)), trimmed, live (v.highPassBypass));
        const auto e2 = Blend (BPeakEQ (e1, live (v.lowMidHz), Scalar (narrowRq), live (v.lowMidDb)), e1, live (v.lowMidBypass));
        const auto e3 = Blend (BPeakEQ (e2, live (v.highMidHz), Scalar (wideRq), live (v.highMidDb)), e2, live (v.highMidBypass));
        // The level goes into the low-pass as its gain argument and also multiplies the unfiltered
        // e3, so it applies whatever the bypass share is.
        return Blend (BLowPass (e3, live (v.lowPassHz), Scalar (wideRq), live (v.level)), e3 * live (v.level), live (v.lowPassBypass));
    }

    float leftAt (uint32_t t)  { return std::sin (0.05f * (float) t) + 0.3f * std::sin (1.3f * (float) t); }
    // A fixed-step pattern in [-1, 1), unlike the left channel's tones, so swapped or shared
    // channels show up.
    float rightAt (uint32_t t) { return (float) ((t * 7919u) % 101u) / 50.0f - 1.0f; }

    /** Changes a setting before some blocks: a filter's before the first (which takes
        effect at once), bypass shares and level later. */
    void changeBefore (int block, Settings4& v)
    {
        // Changes are keyed to the block index, so both Settings4 must get the same index before
        // each processBlock.
        switch (block)
        {
            case 0: v.lowMidHz = 650.0f; v.highMidDb = 9.0f; break;
            case 3: v.highPassBypass = 1.0f; v.level = 1.3f; break;
            case 6: v.lowMidBypass = 0.4f; v.highPassBypass = 0.0f; break;
            case 7: v.lowPassBypass = 1.0f; break;
            case 8: v.lowPassBypass = 0.35f; break;
            default: break;
        }
    }

    float peakOf (const float* samples, int32_t n)
    {
        float peak = 0.0f;
        for (int32_t i = 0; i < n; ++i)
            peak = std::max (peak, std::fabs (samples[i]));
        return peak;
    }
}

TEST (FilterChain, GivesTheSamplesOfTheSameStagesBuiltFromSeparateNodes)
{
    // Mono and a stereo pair (whose channels run together), at standard rates and at one
    // where peaks take the matched design; blocks of odd lengths, bypass and level
    // changed between them.
    struct Case { const char* name; double rate; bool stereo; };

    for (const auto c : { Case { "mono", 48000.0, false }, Case { "stereo", 44100.0, true },
                          Case { "stereo at 96 kHz", 96000.0, true }, Case { "stereo at 22.05 kHz", 22050.0, true } })
    {
        SCOPED_TRACE (c.name);
        qordsp::Settings context;
        context.setSampleRate (c.rate);
        const SettingsScope scope (context);

        Settings4 chainSettings, nodeSettings;
        const auto in = c.stereo ? channels ({ signal (leftAt), signal (rightAt) }) : signal (leftAt);
        auto chain = chainOf (in, chainSettings);
        auto nodes = nodesOf (in, nodeSettings);
        ASSERT_EQ (chain.numChannels(), in.numChannels());

        uint32_t time = 0;
        int block = 0;

        for (const int32_t length : { 64, 37, 1, 100, 64, 32, 33, 64, 16, 64 })
        {
            changeBefore (block, chainSettings);
            // The index is advanced only on the second call, so both settings see the same block.
            changeBefore (block++, nodeSettings);
            chain.processBlock (length, time);
            nodes.processBlock (length, time);
            time += (uint32_t) length;

            for (uint32_t k = 0; k < chain.numChannels(); ++k)
                for (int32_t i = 0; i < length; ++i)
                    ASSERT_EQ (std::bit_cast<uint32_t> (chain.node (k)->outputSamples()[i]),
                               std::bit_cast<uint32_t> (nodes.node (k)->outputSamples()[i]))
                        << "block " << block << ", channel " << k << ", sample " << i;
        }
    }
}

TEST (FilterChain, StartsFromItsInputsCurrentValueAsTheSeparateNodesDo)
{
    Settings4 chainSettings, nodeSettings;
    chainSettings.highMidBypass = nodeSettings.highMidBypass = 0.25f;
    // Constant inputs with a different value per channel.
    const auto in = channels ({ Scalar (0.5f), Scalar (-2.0f) });
    const auto chain = chainOf (in, chainSettings);
    const auto nodes = nodesOf (in, nodeSettings);

    for (int32_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (chain.currentValue (c), nodes.currentValue (c)) << c;
        // chain[c] picks one channel as its own QorDSP, whose channel 0 must report the same
        // value.
        EXPECT_EQ (chain[c].currentValue (0), nodes.currentValue (c)) << c;
    }
}

TEST (FilterChain, AFiltersNewSettingsAreGlidedToNotJumpedTo)
{
    // A +6 dB bell moved from 500 Hz to 8 kHz between two blocks of a low tone: in one
    // step the direct form's state, scaled for the old poles, threw out a spike 30 dB
    // above the signal. At every rate the output stays near its level, and once the
    // glide is over the filter runs on the coefficients of the new settings.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 37800.0 })
    {
        SCOPED_TRACE (rate);
        qordsp::Settings context;
        context.setSampleRate (rate);
        const SettingsScope scope (context);

        Settings4 v;
        v.highMidHz = 500.0f;
        v.highMidDb = 6.0f;
        auto chain = chainOf (signal ([rate] (uint32_t t) { return std::sin (2.0f * 3.14159265f * 150.0f * (float) (t / rate)); }), v);
        constexpr int32_t block = 64;
        uint32_t time = 0;
        float before = 0.0f, after = 0.0f;

        // Runs 0.1 s of 64-sample blocks and moves the bell halfway through. At 48000 Hz that is
        // 75 blocks, with the move before block 37.
        for (int b = 0; b < (int) (0.1 * rate) / block; ++b, time += block)
        {
            if (b == (int) (0.05 * rate) / block)
                v.highMidHz = 8000.0f;

            chain.processBlock (block, time);
            const auto peak = peakOf (chain.node (0)->outputSamples(), block);
            (v.highMidHz == 500.0f ? before : after) = std::max (v.highMidHz == 500.0f ? before : after, peak);
        }

        EXPECT_LT (after, before * 1.5f);

        // Designed with the same Settings, so a bit-for-bit match shows the glide ended exactly on
        // the new design. Stage 2 is the third stage, the high-mid bell.
        TunedBiquad settled (BiquadShape::peak, context);
        settled.design (8000.0f, wideRq, 6.0f);
        const auto& reached = static_cast<FilterChainQorDSPInternal*> (chain.node (0))->stageFilter (2).core();
        EXPECT_EQ (std::bit_cast<uint32_t> (reached.a0), std::bit_cast<uint32_t> (settled.core().a0));
        EXPECT_EQ (std::bit_cast<uint32_t> (reached.a1), std::bit_cast<uint32_t> (settled.core().a1));
        EXPECT_EQ (std::bit_cast<uint32_t> (reached.b1), std::bit_cast<uint32_t> (settled.core().b1));
        EXPECT_EQ (std::bit_cast<uint32_t> (reached.b2), std::bit_cast<uint32_t> (settled.core().b2));
    }
}
