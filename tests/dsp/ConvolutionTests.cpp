/*
 * Checks the partitioned convolver and the QorIPPConvolve node against a direct double-precision
 * sum. PartitionedConvolver runs mono and stereo over many response lengths, built sizes and
 * block-length patterns, in place, and while measureTransforms runs on another thread. Each stream
 * is fed in slices through process, with output written at the same offsets. choosePartitionLayout
 * is checked for how its levels tile a response. The node tests set the block size through a
 * Settings scope, wrap an input with sourceOf and drive the handle with render.
 */
#include "UniformNoise.h"
#include "Convolution.h"
#include "PartitionLayout.h"
#include "PartitionedConvolver.h"
#include "RealFft.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    std::vector<float> noise (std::size_t n, uint32_t seed) { return uniformNoise (n, seed); }

    /** y[t] = Σ h[k] x[t − k] in double precision, the plain definition. */
    std::vector<double> directConvolution (const std::vector<float>& h, const std::vector<float>& x)
    {
        // Only as many outputs as inputs are computed, so the tail that outlasts x is never
        // compared.
        std::vector<double> y (x.size());
        for (std::size_t t = 0; t < x.size(); ++t)
            for (std::size_t k = 0; k < h.size() && k <= t; ++k)
                y[t] += (double) h[k] * (double) x[t - k];
        return y;
    }

    /** The FFT products round differently from a direct sum: over these responses the
        error stays near 3e-7 of the output's peak, so 2e-6 leaves room without letting
        a misplaced or missing partition through. */
    void expectClose (const std::vector<float>& actual, const std::vector<double>& expected, const std::string& what)
    {
        // The bound scales with the largest expected magnitude, so one tolerance serves responses
        // and inputs of any size.
        double peak = 0.0, worst = 0.0;
        std::size_t worstAt = 0;
        for (std::size_t t = 0; t < expected.size(); ++t)
        {
            peak = std::max (peak, std::fabs (expected[t]));
            if (const auto e = std::fabs (actual[t] - expected[t]); e > worst)
                worst = e, worstAt = t;
        }
        EXPECT_LE (worst, 2e-6 * peak) << what << ", worst at sample " << worstAt;
    }

    /** Block lengths that add up to total, by a named pattern around the built size. */
    std::vector<int32_t> blockSequence (const std::string& pattern, int32_t built, int32_t total, uint32_t seed)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int32_t> any (1, 3 * built);
        std::vector<int32_t> sizes;
        // Lengths are drawn until they reach total, and the last one is clipped to what remains,
        // so the sum is exactly total. For example, built 64 and total 200 under "one off the
        // size" give 65, 63, 65, 7.
        for (int32_t sum = 0, i = 0; sum < total; ++i)
        {
            int32_t n = built;
            if (pattern == "single samples") n = 1;
            else if (pattern == "random lengths") n = any (rng);
            else if (pattern == "one off the size") n = built + (i % 2 == 0 ? 1 : -1);
            else if (pattern == "four times the size") n = 4 * built;
            // The lower bound of 1 matters for "one off the size" with built 1, where built − 1
            // would be 0 and the loop would never advance.
            n = std::max (1, std::min (n, total - sum));
            sizes.push_back (n);
            sum += n;
        }
        return sizes;
    }

    /** Runs a handle block by block (time = running sample count) and collects the
        output of each of its channels. */
    std::vector<std::vector<float>> render (QorDSP& handle, const std::vector<int32_t>& blocks)
    {
        std::vector<std::vector<float>> out (handle.numChannels());
        // Each block's time is the count of samples already rendered, so the lambda in sourceOf
        // reads the input index that lines up with the output being collected.
        uint32_t time = 0;
        for (const auto n : blocks)
        {
            handle.processBlock (n, time);
            for (uint32_t c = 0; c < handle.numChannels(); ++c)
                out[c].insert (out[c].end(), handle.node (c)->outputSamples(), handle.node (c)->outputSamples() + n);
            time += (uint32_t) n;
        }
        return out;
    }

    QorDSP sourceOf (const std::vector<float>& x)
    {
        // The lambda holds a reference to x, so x must outlive every block rendered from the
        // handle. Past x's end the source gives silence.
        return signal ([&x] (uint32_t t) { return t < x.size() ? x[t] : 0.0f; });
    }
}

TEST (PartitionedConvolver, MatchesDirectConvolutionForAnySequenceOfBlocks)
{
    // The stereo form carries its second lane as the imaginary part of its transforms:
    // a leak between the lanes would show as one lane's input in the other's output.
    const std::vector<std::string> patterns { "the built size", "single samples", "random lengths", "one off the size", "four times the size" };

    for (const int32_t taps : { 1, 37, 1024, 2229, 4458, 13000 })
    {
        // Seeds derived from the tap count give each length its own response and inputs. The 6000
        // extra input samples carry the stream beyond the response's full length.
        const auto h = noise ((std::size_t) taps, 1u + (uint32_t) taps);
        const auto left = noise ((std::size_t) taps + 6000, 2u + (uint32_t) taps);
        const auto right = noise ((std::size_t) taps + 6000, 3u + (uint32_t) taps);
        const auto expectedLeft = directConvolution (h, left);
        const auto expectedRight = directConvolution (h, right);

        for (const int32_t built : { 1, 16, 32, 64, 100, 441, 512, 2048 })
        {
            for (const auto& pattern : patterns)
            {
                const auto what = std::to_string (taps) + " taps, built for " + std::to_string (built) + ", " + pattern;
                // Fresh convolvers are made for each pattern, because their state carries across
                // calls and reuse would mix one pattern's history into the next.
                PartitionedConvolver<1> mono (h.data(), taps, built);
                PartitionedConvolver<2> stereo (h.data(), taps, built);
                std::vector<float> y (left.size()), yl (left.size()), yr (left.size());
                int32_t at = 0;
                for (const auto n : blockSequence (pattern, built, (int32_t) left.size(), (uint32_t) (taps + built)))
                {
                    mono.process (left.data() + at, y.data() + at, n);
                    // The mono convolver and the stereo left lane both get left, so both must
                    // match expectedLeft. The stereo right lane gets right.
                    stereo.process ({ left.data() + at, right.data() + at }, { yl.data() + at, yr.data() + at }, n);
                    at += n;
                }
                expectClose (y, expectedLeft, what);
                expectClose (yl, expectedLeft, what + ", stereo left");
                expectClose (yr, expectedRight, what + ", stereo right");
            }
        }
    }
}

TEST (PartitionedConvolver, WorksInPlace)
{
    const auto h = noise (3000, 5);
    auto x = noise (9000, 6);
    const auto expected = directConvolution (h, x);
    PartitionedConvolver<1> convolver (h.data(), (int32_t) h.size(), 64);
    // Input and output are the same pointer. The 100-sample blocks are not a multiple of the 64
    // the convolver was built for, and 9000 samples make exactly 90 blocks.
    for (std::size_t at = 0; at < x.size(); at += 100)
        convolver.process (x.data() + at, x.data() + at, 100);
    expectClose (x, expected, "in place");
}

TEST (PartitionedConvolver, KeepsItsResultsWhileItsTransformsAreMeasured)
{
    // A sparse response keeps the reference cheap over a stream long enough to overlap
    // the measurement, which runs on another thread as a host would run it. A mono and
    // a stereo convolver between them have plans of both kinds measured under them.
    std::vector<float> h (4458, 0.0f);
    h[1234] = 1.0f;
    h[3000] = 0.5f;
    h[4457] = -0.25f;
    // This computes the expected output from the three taps by reading the ring of past inputs,
    // taking a delayed input as 0 before the stream has run d samples. The ring of 8192 is longer
    // than the longest delay, 4457, so an entry is read before it is overwritten.
    const auto expectedAt = [] (const std::vector<float>& past, std::size_t t) {
        const auto at = [&] (std::size_t d) { return t >= d ? past[(t - d) % past.size()] : 0.0f; };
        return (double) at (1234) + 0.5 * at (3000) - 0.25 * at (4457);
    };

    PartitionedConvolver<1> mono (h.data(), (int32_t) h.size(), 64);
    PartitionedConvolver<2> stereo (h.data(), (int32_t) h.size(), 64);
    std::atomic<bool> measured { false };
    std::thread measuring ([&measured] { measureTransforms(); measured = true; });

    std::mt19937 rng (23);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<float> past (8192), pastRight (8192), in (64), inRight (64), out (64), outLeft (64), outRight (64);
    double worst = 0.0;
    std::size_t t = 0;

    // The count advances only once measured is set. Processing therefore runs for as long as the
    // measurement takes, and then for 200 more blocks of 64.
    for (int afterwards = 0; afterwards < 200; afterwards += measured ? 1 : 0)
    {
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = u (rng), inRight[i] = u (rng);
        mono.process (in.data(), out.data(), 64);
        stereo.process ({ in.data(), inRight.data() }, { outLeft.data(), outRight.data() }, 64);

        for (std::size_t i = 0; i < 64; ++i, ++t)
        {
            past[t % past.size()] = in[i];
            pastRight[t % past.size()] = inRight[i];
            const auto expected = expectedAt (past, t);
            worst = std::max ({ worst, std::fabs (out[i] - expected), std::fabs (outLeft[i] - expected),
                                std::fabs (outRight[i] - expectedAt (pastRight, t)) });
        }
    }

    measuring.join();
    // Inputs lie in [−1, 1], so an output can reach at most 1 + 0.5 + 0.25 = 1.75, which serves as
    // the peak.
    EXPECT_LE (worst, 2e-6 * 1.75) << "after " << t << " samples";
}

TEST (PartitionLayout, LevelsTileTheResponseAndAreReadyInTime)
{
    for (const int32_t taps : { 1, 15, 1024, 1114, 2229, 4458, 100000 })
    {
        for (const int32_t block : { 1, 7, 16, 32, 64, 100, 128, 441, 512, 1024, 2048, 4096, 65536 })
        {
            // For every pair of tap count and block length, the layout must start at the base hop,
            // tile the taps without gaps and end without an empty partition.
            const auto layout = choosePartitionLayout (taps, block);
            const auto what = std::to_string (taps) + " taps, blocks of " + std::to_string (block);
            ASSERT_FALSE (layout.levels.empty()) << what;
            EXPECT_EQ (layout.levels[0].hop, layout.baseHop) << what;

            // No alignment is required below 16 samples. From 16 on, a whole number of base hops
            // must fit in each block.
            if (block >= 16)
                EXPECT_EQ (block % layout.baseHop, 0) << what << ": whole blocks must align";

            int32_t covered = 0;
            for (std::size_t l = 0; l < layout.levels.size(); ++l)
            {
                const auto& level = layout.levels[l];
                EXPECT_EQ (level.firstTap, covered) << what << ", level " << l;
                EXPECT_GE (level.partitions, 1) << what;
                // A level's last partition may be cut short by the end of the response.
                // Overlap-save of hop inputs against that many taps needs hop + length − 1 points.
                const auto longestPartition = std::min (level.hop, taps - level.firstTap);
                EXPECT_GE (level.fftSize, level.hop + longestPartition - 1) << what << ": overlap-save needs room";

                if (l > 0)
                {
                    // Integer division followed by the equality check confirms the hop is an exact
                    // multiple of the previous one. The bit test then requires that factor to be a
                    // power of two of at least 2.
                    const auto growth = level.hop / layout.levels[l - 1].hop;
                    EXPECT_EQ (level.hop, growth * layout.levels[l - 1].hop) << what;
                    EXPECT_TRUE (growth >= 2 && (growth & (growth - 1)) == 0) << what;
                    EXPECT_EQ (level.firstTap % level.hop, 0) << what << ": whole hops after tap 0";
                    EXPECT_GE (level.firstTap, level.hop) << what << ": a level needs a hop of lead";
                    EXPECT_LE (level.hop, 64 * layout.baseHop) << what;
                }

                // Each level covers partitions × hop taps from its firstTap, so covered is where
                // the next level has to start.
                covered += level.partitions * level.hop;
            }

            EXPECT_GE (covered, taps) << what;
            // Taking away the last hop must leave fewer than taps covered, so the final partition
            // holds at least one tap.
            EXPECT_LT (covered - layout.levels.back().hop, taps) << what << ": no empty partition at the end";
        }
    }
}

TEST (QorIPPConvolve, UnitImpulsePassesTheInputThroughAligned)
{
    std::vector<float> impulse (1024, 0.0f);
    impulse[0] = 1.0f;
    const auto x = noise (5000, 7);

    for (const int32_t built : { 1, 64, 100, 512 })
    {
        for (const int32_t block : { 1, 64, 100, 441, 512, 2048 })
        {
            Settings context;
            context.setBlockSize (built);
            const SettingsScope scope (context);

            // A unit impulse at tap 0 must reproduce the input sample for sample, with no added
            // delay, whether or not the blocks fed match the built size. blockSequence gets the
            // block length as its size here, so every block but a clipped last one has that
            // length.
            auto conv = QorIPPConvolve (sourceOf (x), Buffer ((int32_t) impulse.size(), impulse.data()));
            const auto y = render (conv, blockSequence ("the built size", block, (int32_t) x.size(), 0))[0];

            for (std::size_t t = 0; t < x.size(); ++t)
                ASSERT_NEAR (y[t], x[t], 1e-6f) << "built for " << built << ", blocks of " << block << ", sample " << t;
        }
    }
}

TEST (QorIPPConvolve, HalfAtOneSampleDelayCrossesBlockBoundaries)
{
    const float response[] { 0.0f, 0.5f };
    const auto x = noise (300, 8);

    for (const int32_t block : { 1, 4, 13, 64 })
    {
        Settings context;
        context.setBlockSize (block);
        const SettingsScope scope (context);

        auto conv = QorIPPConvolve (sourceOf (x), Buffer (2, response));
        const auto y = render (conv, blockSequence ("the built size", block, (int32_t) x.size(), 0))[0];

        // The first output has no earlier input to draw on. After that, each output is half the
        // previous input, which at the start of a block is the last sample of the block before.
        EXPECT_NEAR (y[0], 0.0f, 1e-6f);
        for (std::size_t t = 1; t < x.size(); ++t)
            ASSERT_NEAR (y[t], 0.5f * x[t - 1], 1e-6f) << "blocks of " << block << ", sample " << t;
    }
}

TEST (QorIPPConvolve, EachInputChannelIsConvolvedOnItsOwn)
{
    const auto h = noise (700, 9);
    const auto left = noise (3000, 10), right = noise (3000, 11);
    Settings context;
    context.setBlockSize (128);
    const SettingsScope scope (context);
    const auto convolve = [&] { return QorIPPConvolve (channels ({ sourceOf (left), sourceOf (right) }), Buffer ((int32_t) h.size(), h.data())); };

    auto conv = convolve();
    ASSERT_EQ (conv.numChannels(), 2u);
    EXPECT_NE (conv.node (0), conv.node (1));
    EXPECT_EQ (conv.node (0)->currentValue (0), 0.0f);

    // Random lengths from 1 to 384 put both channels through uneven block boundaries.
    const auto y = render (conv, blockSequence ("random lengths", 128, 3000, 3));
    expectClose (y[0], directConvolution (h, left), "left");
    expectClose (y[1], directConvolution (h, right), "right");

    // The left node of a stereo pair computes both channels: a handle on the right one
    // alone must keep it alive and running.
    auto rightAlone = convolve()[1];
    // The indexed handle carries only the right channel, because the two-channel handle returned
    // by convolve is a temporary.
    ASSERT_EQ (rightAlone.numChannels(), 1u);
    expectClose (render (rightAlone, blockSequence ("the built size", 128, 3000, 3))[0], directConvolution (h, right), "right alone");
}

TEST (QorIPPConvolve, AnEmptyResponseGivesSilence)
{
    const auto x = noise (700, 15);
    // Both a default-constructed buffer and one channel of zero frames count as empty. The output
    // must be exactly zero, not merely close.
    for (const auto& response : { Buffer(), Buffer (1, 0, true) })
    {
        auto conv = QorIPPConvolve (sourceOf (x), response);
        const auto y = render (conv, blockSequence ("random lengths", 512, 700, 4))[0];
        EXPECT_EQ (y, std::vector<float> (700, 0.0f));
    }
}

TEST (QorIPPConvolve, UsesOnlyChannelZeroOfTheResponse)
{
    const auto first = noise (500, 12), second = noise (500, 13);
    Buffer response (2, 500, false);
    std::copy (first.begin(), first.end(), response.channel (0));
    std::copy (second.begin(), second.end(), response.channel (1));
    const auto x = noise (2000, 14);

    auto conv = QorIPPConvolve (sourceOf (x), response);
    // A two-channel response still yields one output channel, which must match a convolution with
    // channel 0 alone.
    ASSERT_EQ (conv.numChannels(), 1u);
    expectClose (render (conv, blockSequence ("the built size", 512, 2000, 0))[0], directConvolution (first, x), "channel 0");
}
