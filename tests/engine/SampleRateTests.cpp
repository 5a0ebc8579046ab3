#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quillon;
using quillon::test::ProcessorRig;
using quillon::test::noise;

namespace
{
    using Channels = std::vector<std::vector<float>>;

    bool allFinite (const Channels& channels)
    {
        return std::all_of (channels.begin(), channels.end(), [] (const auto& c)
                            { return std::all_of (c.begin(), c.end(), [] (float v) { return std::isfinite (v); }); });
    }

    float peakOf (const Channels& channels, size_t from = 0)
    {
        float p = 0.0f;
        for (const auto& c : channels)
            for (size_t i = from; i < c.size(); ++i)
                p = std::max (p, std::abs (c[i]));
        return p;
    }

    constexpr int filterFrequencies[] = { parameter::c1HPF, parameter::c1LMF, parameter::c1HMF, parameter::c1LPF,
                                          parameter::c2HPF, parameter::c2LMF, parameter::c2HMF, parameter::c2LPF };
    constexpr int equaliserGains[] = { parameter::c1LMLevel, parameter::c1HMLevel, parameter::c2LMLevel, parameter::c2HMLevel };
    constexpr int bypasses[] = { parameter::c1HPFBypass, parameter::c1LMFBypass, parameter::c1HMFBypass, parameter::c1LPFBypass,
                                 parameter::c2HPFBypass, parameter::c2LMFBypass, parameter::c2HMFBypass, parameter::c2LPFBypass };
}

TEST (SampleRates, NoFilterSettingMakesTheOutputUnstableAtAnyRate)
{
    // Both ends of every range, values far outside them, and NaN, at the lowest and
    // highest rates, with every stage half bypassed.
    for (auto rate : { 8000.0, 11025.0, 384000.0 })
        for (auto value : { 0.0f, 1.0f, -3.0f, 40.0f, std::numeric_limits<float>::quiet_NaN() })
        {
            ProcessorRig rig (2, 2, rate, 256);
            for (auto index : filterFrequencies)
                rig.set (index, value);
            for (auto index : equaliserGains)
                rig.set (index, std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 1.0f);
            for (auto index : bypasses)
                rig.set (index, 0.5f);

            const auto out = rig.render ({ noise (32768, 1), noise (32768, 2) }, 256);
            EXPECT_TRUE (allFinite (out)) << rate << " Hz, value " << value;
            EXPECT_LT (peakOf (out), 4.0f) << rate << " Hz, value " << value;
            EXPECT_GT (peakOf (out, 16384), 1.0e-3f) << rate << " Hz, value " << value;
        }
}

TEST (SampleRates, BrokenInputLeavesTheOutputFiniteAndRecovers)
{
    const auto rate = 48000.0;
    const int block = 256, broken = 8 * block, length = 48000;
    const auto clean = noise (length, 3);

    // Recovered once the broken stretch has left the response (1114 samples) and the
    // filters' tails of a +60 dB burst have died away (the 20 Hz high-pass is slowest).
    const auto recovered = (size_t) (broken + 1114 + 24000);

    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0e30f })
    {
        auto input = clean;
        auto silenced = clean;
        std::fill (input.begin() + 2 * block, input.begin() + broken, bad);
        std::fill (silenced.begin() + 2 * block, silenced.begin() + broken, 0.0f);

        ProcessorRig rig (1, 2, rate, block), reference (1, 2, rate, block);
        const auto out = rig.render ({ input }, block);
        const auto expected = reference.render ({ silenced }, block);
        EXPECT_TRUE (allFinite (out)) << bad;

        float difference = 0.0f;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = recovered; i < (size_t) length; ++i)
                difference = std::max (difference, std::abs (out[c][i] - expected[c][i]));

        // What stays is the single-precision filters' own rounding noise (about -75 dB),
        // which runs another course after a different history.
        EXPECT_LT (difference, 1.0e-3f * peakOf (expected, recovered)) << bad;
    }
}

TEST (SampleRates, ASampleThatIsNotAFiniteNumberPlaysAsSilence)
{
    const auto clean = noise (16384, 4);
    auto silenced = clean;
    silenced[4000] = 0.0f;
    ProcessorRig reference (1, 2, 48000.0, 256);
    const auto expected = reference.render ({ silenced }, 256);

    for (auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
    {
        auto input = clean;
        input[4000] = bad;
        ProcessorRig rig (1, 2, 48000.0, 256);
        EXPECT_EQ (rig.render ({ input }, 256), expected) << bad;
    }
}

TEST (SampleRates, ARateChangeWhilePlayingSoundsLikeAFreshInstance)
{
    const auto input = noise (16384, 5);
    ProcessorRig rig (1, 2, 44100.0, 256);

    for (auto rate : { 44100.0, 96000.0, 44100.0, 22050.0 })
    {
        rig.reprepare (rate, 256);
        ProcessorRig fresh (1, 2, rate, 256);
        EXPECT_EQ (rig.render ({ input }, 256), fresh.render ({ input }, 256)) << rate;
    }
}
