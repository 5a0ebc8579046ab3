/*
 * Tests Mix, which sums channels into one, and Pan2, which places its input between two outputs
 * through a 512-entry equal-power table according to a position and a level. panner reaches the
 * Pan2 node to read its position and gains, and left and right read its two outputs. The tests
 * cover the order of summation and inputs that only the node itself reaches. They also cover
 * clamping and the mapping of positions onto the table, mixdown of multichannel position and
 * level, a one-block linear glide when the position moves, and holding on the first block or an
 * empty one.
 */
#include "MixNodes.h"
#include "Pan2.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

TEST (Mix, SumsEveryChannelInOrderAndPreparesThemAll)
{
    // Nodes made at a small block size: only the Mix reaches channels 1 and 2, so a
    // larger block works only if the Mix prepares them itself.
    Settings context;
    // At this smaller block size, the 64-sample block below needs inputs that have been prepared
    // for more than they were built with.
    context.setBlockSize (16);
    const SettingsScope scope (context);

    // The expected value depends on order. 0.1t + 1e8 loses 0.1t to rounding (floats are 8 apart
    // near 1e8), so the result is 0 for small t. Summing the two large values first would have
    // given 0.1t.
    auto three = channels ({ signal ([] (uint32_t t) { return 0.1f * (float) t; }),
                             signal ([] (uint32_t t) { return 1e8f; }),
                             signal ([] (uint32_t t) { return -1e8f; }) });
    auto mix = Mix (three);
    ASSERT_EQ (mix.numChannels(), 1u);

    mix.processBlock (64, 0);

    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ (mix.node (0)->outputSamples()[i], (0.1f * (float) i + 1e8f) - 1e8f) << i; // channel order
}

TEST (Mix, CurrentValueIsTheSumAndOneChannelNeedsNoMix)
{
    auto three = channels ({ Scalar (1.0f), Scalar (2.0f), Scalar (4.0f) });
    EXPECT_EQ (Mix (three).currentValue (0), 7.0f);

    auto one = Scalar (5.0f);
    // Mixing down a single channel returns the same node without adding a Mix.
    EXPECT_EQ (mixdown (one).node (0), one.node (0));
    EXPECT_NE (dynamic_cast<MixQorDSPInternal*> (mixdown (three).node (0)), nullptr);
}

//==============================================================================
namespace
{
    Pan2QorDSPInternal& panner (const QorDSP& pan) { return *static_cast<Pan2QorDSPInternal*> (pan.node (0)); }

    const float* left (const QorDSP& pan)  { return pan.node (0)->outputSamples(); }
    const float* right (const QorDSP& pan) { return pan.node (1)->outputSamples(); }
}

TEST (Pan2, TableHoldsTheEqualPowerLaw)
{
    const auto& table = panTable();
    ASSERT_EQ (table.numChannels(), 2);
    ASSERT_EQ (table.numFrames(), 512);

    for (int32_t j = 0; j < 512; ++j)
    {
        // The 511 steps between entries span a quarter turn: cos gives the left gain and sin the
        // right.
        const auto angle = std::numbers::pi / 2.0 * j / 511.0;
        ASSERT_NEAR (table.channel (0)[j], std::cos (angle), 3e-7) << j;
        ASSERT_NEAR (table.channel (1)[j], std::sin (angle), 3e-7) << j;
    }
}

TEST (Pan2, PositionsGiveTheTableGains)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float pos, left, right; };

    // Positions beyond the ends (and NaN) clamp to hard left or right.
    for (auto c : { Case { -1.0f, 1.0f, 0.0f }, Case { -5.0f, 1.0f, 0.0f }, Case { nan, 1.0f, 0.0f },
                    Case { 1.0f, 0.0f, 1.0f }, Case { 7.0f, 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.pos);
        auto pan = Pan2 (Scalar (1.0f), Scalar (c.pos), Scalar (1.0f));
        EXPECT_NEAR (panner (pan).leftGain(), c.left, 1e-6);
        EXPECT_NEAR (panner (pan).rightGain(), c.right, 1e-6);
    }

    // The centre reads halfway between entries 255 and 256 on both sides.
    auto centre = Pan2 (Scalar (1.0f), Scalar (0.0f), Scalar (1.0f));
    const auto& table = panTable();
    // A position of 0 maps to 0.5 on the table's 0 to 1 range. That is index 255.5 of 511, hence
    // the average of entries 255 and 256.
    EXPECT_EQ (panner (centre).position(), 0.5f);
    EXPECT_EQ (panner (centre).leftGain(), 0.5f * table.channel (0)[255] + 0.5f * table.channel (0)[256]);
    EXPECT_EQ (panner (centre).rightGain(), 0.5f * table.channel (1)[255] + 0.5f * table.channel (1)[256]);
    EXPECT_NEAR (panner (centre).leftGain(), std::cos (std::numbers::pi / 4.0), 1e-6);
    EXPECT_NEAR (panner (centre).rightGain(), std::cos (std::numbers::pi / 4.0), 1e-6);
}

TEST (Pan2, TwoChannelInputIsBalancedAndFurtherChannelsIgnored)
{
    struct Case { const char* name; QorDSP in; float inL, inR; };
    std::vector<Case> cases;
    cases.push_back ({ "mono", Scalar (2.0f), 2.0f, 2.0f });
    cases.push_back ({ "stereo", channels ({ Scalar (2.0f), Scalar (3.0f) }), 2.0f, 3.0f });
    // Only the first two of the three channels are expected to reach the outputs.
    cases.push_back ({ "three", channels ({ Scalar (2.0f), Scalar (3.0f), Scalar (5.0f) }), 2.0f, 3.0f });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto pan = Pan2 (c.in, Scalar (0.2f), Scalar (0.5f));
        ASSERT_EQ (pan.numChannels(), 2u);
        const auto gl = panner (pan).leftGain(), gr = panner (pan).rightGain();

        // Current values before the first block, then the block's samples.
        EXPECT_EQ (pan.currentValue (0), 0.5f * c.inL * gl);
        EXPECT_EQ (pan.currentValue (1), 0.5f * c.inR * gr);

        pan.processBlock (32, 0);

        for (int32_t i = 0; i < 32; ++i)
        {
            ASSERT_EQ (left (pan)[i], (0.5f * c.inL) * gl);
            ASSERT_EQ (right (pan)[i], (0.5f * c.inR) * gr);
        }
    }
}

TEST (Pan2, PositionAndLevelAreMixedDownFirst)
{
    auto pan = Pan2 (Scalar (1.0f), channels ({ Scalar (0.25f), Scalar (0.25f) }),
                     channels ({ Scalar (0.5f), Scalar (1.5f) }));
    // The position channels sum to 0.5, which maps to (0.5 + 1) / 2 = 0.75. The level channels sum
    // to 2, which the output below is checked against.
    EXPECT_EQ (panner (pan).position(), 0.75f);
    EXPECT_EQ (panner (pan).leftGain(), panTable().read (0, 0.75));

    pan.processBlock (16, 0);
    EXPECT_EQ (left (pan)[15], 2.0f * panner (pan).leftGain());
}

TEST (Pan2, AMoveSweepsTheGainsAcrossOneBlockAndEndsOnTheTarget)
{
    float pos = -1.0f;
    auto in = signal ([] (uint32_t t) { return 1.0f + 0.001f * (float) t; });
    auto pan = Pan2 (in, FloatPtr (&pos), Scalar (0.5f));
    auto& node = panner (pan);
    const auto* x = in.node (0)->outputSamples();

    pan.processBlock (512, 0);
    EXPECT_EQ (left (pan)[100], (0.5f * x[100]) * node.leftGain());
    EXPECT_NEAR (node.leftGain(), 1.0f, 1e-6);

    // Hard left to hard right within the next block, the gains following the table
    // at every sample of a linear glide.
    pos = 1.0f;
    pan.processBlock (512, 512);
    const auto& table = panTable();
    auto glide = 0.0f;
    // A step of 1/512 makes the glide reach 1 exactly on the last sample, so it ends on the
    // target.
    const auto step = 1.0f / 512.0f;

    for (int32_t i = 0; i < 512; ++i)
    {
        // The glide advances before each read, so sample 0 is already one step along. Each
        // expected product follows the node's operand order so that floats match exactly.
        glide += step;
        const auto gl = table.read (0, glide), gr = table.read (1, glide);
        ASSERT_EQ (left (pan)[i], gl * (0.5f * x[i])) << i;
        ASSERT_EQ (right (pan)[i], (0.5f * x[i]) * gr) << i;
    }

    EXPECT_EQ (node.position(), 1.0f);
    EXPECT_NEAR (node.leftGain(), 0.0f, 1e-6);
    EXPECT_NEAR (node.rightGain(), 1.0f, 1e-6);
    EXPECT_GT (left (pan)[0], left (pan)[255]);
    EXPECT_GT (left (pan)[255], left (pan)[511]);

    // Standing still again: the gains stay where the glide left them.
    const auto gr = node.rightGain();
    pan.processBlock (512, 1024);
    EXPECT_EQ (right (pan)[7], (0.5f * x[7]) * gr);
    EXPECT_EQ (node.position(), 1.0f);
}

TEST (Pan2, APositionSetBeforeItsFirstBlockHoldsFromTheFirstSample)
{
    // A project restored after the graph was built: nothing sounded at the old
    // position, so there is nothing to glide from.
    float pos = -1.0f;
    // The position changes before any block has run, so the first block uses it with no glide.
    auto pan = Pan2 (Scalar (1.0f), FloatPtr (&pos), Scalar (1.0f));
    pos = 1.0f;
    pan.processBlock (64, 0);

    EXPECT_EQ (panner (pan).position(), 1.0f);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ (right (pan)[i], panTable().read (1, 1.0f)) << i;
}

TEST (Pan2, EmptyBlockLeavesThePositionForTheNextBlock)
{
    float pos = 0.0f;
    auto pan = Pan2 (Scalar (1.0f), FloatPtr (&pos), Scalar (1.0f));
    pos = 1.0f;
    // A zero-length block leaves the position at 0.5. The next real block then takes up the new
    // position.
    pan.processBlock (0, 0);
    EXPECT_EQ (panner (pan).position(), 0.5f);

    pan.processBlock (64, 64);
    EXPECT_EQ (panner (pan).position(), 1.0f);
    EXPECT_NEAR (panner (pan).rightGain(), 1.0f, 1e-6);
}

TEST (Pan2, LeftOutputAloneStillGetsItsRightInputPrepared)
{
    // Made at a small block size; nothing but the panner reaches input channel 1.
    Settings context;
    context.setBlockSize (16);
    const SettingsScope scope (context);

    auto stereo = channels ({ signal ([] (uint32_t t) { return 1.0f; }),
                              signal ([] (uint32_t t) { return (float) t; }) });
    auto pan = Pan2 (stereo, Scalar (0.0f), Scalar (1.0f));
    auto leftOnly = pan[0];
    // Dropping pan and stereo leaves leftOnly as the only handle, yet the right output is still
    // expected to be computed for the full 64 samples.
    pan = QorDSP();
    stereo = QorDSP();

    leftOnly.processBlock (64, 0);
    auto& node = panner (leftOnly);
    const auto* r = node.outputNode (1)->outputSamples();

    for (int32_t i = 0; i < 64; ++i)
        ASSERT_EQ (r[i], (1.0f * (float) i) * node.rightGain()) << i;
}
