/*
 * Compares PreparedPass, which can replay a block without preparing its nodes again, with plain
 * processBlock walks of identical graphs. PluggedFilters builds the same stereo Plug-and-filter
 * graph twice. One copy is walked and the other goes through the pass, with the same block sizes,
 * times and changes, and their outputs must match sample for sample. lastBlockReplayed tells
 * whether the pass replayed or walked. The tests pin down which events force a walk: a changed
 * block size, a source switch, the end of a fade, a reassigned input, a finished node and a graph
 * that reaches the shared Null node.
 */
#include "BiquadFilters.h"
#include "Plug.h"
#include "PreparedPass.h"
#include "ScalarNodes.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    /** A stereo pair of filters after a Plug, over two signals: filters that run as a
        pair when both were prepared, and a source switch that fades. */
    struct PluggedFilters
    {
        PluggedFilters()
        {
            plug = Plug (channels ({ signal ([] (uint32_t t) { return std::sin (0.01f * (float) t); }),
                                     signal ([] (uint32_t t) { return std::cos (0.02f * (float) t); }) }));
            output = BLowPass (plug, Scalar (2000.0f), Scalar (1.4f), Scalar (1.0f), Scalar (0.0f));
        }

        QorDSP plug, output;
    };

    std::vector<float> samplesOf (const QorDSP& graph, int32_t n)
    {
        std::vector<float> samples;
        // Concatenates the first n samples of each channel, channel 0 first.
        for (uint32_t c = 0; c < graph.numChannels(); ++c)
            samples.insert (samples.end(), graph.node (c)->outputSamples(), graph.node (c)->outputSamples() + n);
        return samples;
    }
}

TEST (PreparedPass, EvaluatesAsAWalkedPassDoesAndWalksAgainAfterEveryChange)
{
    PluggedFilters walked, replayed;
    PreparedPass pass;
    // Both channels of the new source are one RampSource.
    const auto ramp = [] (PluggedFilters&) { QorDSP r; make<RampSource> (r); return channels ({ r, r }); };

    struct Step
    {
        const char* what;
        int32_t blockSize;
        std::function<void (PluggedFilters&)> change;
        bool replays;
    };

    // replays is the expected lastBlockReplayed. Blocks with a new size, a switch or a reassigned
    // input are walked, as are the block where the fade ends and the one after it; the others
    // replay.
    const std::vector<Step> steps {
        { "first block", 64, {}, false },
        { "steady", 64, {}, true },
        { "steady again", 64, {}, true },
        { "shorter block", 32, {}, false },
        { "steady at the new size", 32, {}, true },
        { "source switched with a fade", 32, [&] (PluggedFilters& g) { g.plug.setSource (ramp (g), 0.005f); }, false },
        { "fading", 32, {}, true },
        { "longer block, the fade ends in it", 256, {}, false },
        { "first block after the fade", 256, {}, false },
        { "steady after the fade", 256, {}, true },
        { "filter input reassigned", 256, [] (PluggedFilters& g) { g.output.node (0)->input (1) = Scalar (500.0f); }, false },
        { "steady after the change", 256, {}, true },
    };

    uint32_t time = 0;

    for (const auto& step : steps)
    {
        if (step.change)
        {
            // Each change is applied to both copies before the block, so the copies stay
            // identical.
            step.change (walked);
            step.change (replayed);
        }

        walked.output.processBlock (step.blockSize, time);
        pass.processBlock (replayed.output, step.blockSize, time);

        EXPECT_EQ (pass.lastBlockReplayed(), step.replays) << step.what;
        EXPECT_EQ (samplesOf (replayed.output, step.blockSize), samplesOf (walked.output, step.blockSize)) << step.what;
        time += (uint32_t) step.blockSize;
    }
}

TEST (PreparedPass, AReplayPreparesNoNodeYetLeavesTheMarksAWalkLeaves)
{
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    QorDSP graph;
    auto* gain = make<GainNode> (graph, source, 2.0f);
    PreparedPass pass;

    pass.processBlock (graph, 16, 0);
    pass.processBlock (graph, 16, 16);

    EXPECT_TRUE (pass.lastBlockReplayed());
    // The second block replays: the ramp is prepared once but processed twice, and both nodes
    // still report being prepared for 16 samples, as after a walk.
    EXPECT_EQ (ramp->prepareCount, 1);
    EXPECT_EQ (ramp->processCount, 2);
    EXPECT_TRUE (ramp->isPreparedFor (16));
    EXPECT_TRUE (gain->isPreparedFor (16));
    // Sample 3 of the block at time 16 is 19 from the ramp, doubled.
    EXPECT_EQ (gain->outputSamples()[3], 2.0f * 19.0f);
}

TEST (PreparedPass, AFinishedNodeIsCutOutBeforeTheNextBlock)
{
    QorDSP finishing;
    make<FinishingSource> (finishing, 32u);
    QorDSP graph;
    make<GainNode> (graph, finishing, 1.0f);
    PreparedPass pass;

    pass.processBlock (graph, 16, 0);
    pass.processBlock (graph, 16, 16);
    pass.processBlock (graph, 16, 32); // reports completion

    // The block after the reported completion is walked, and the top-level handle becomes Null.
    pass.processBlock (graph, 16, 48);
    EXPECT_FALSE (pass.lastBlockReplayed());
    EXPECT_TRUE (graph.isNull());
}

TEST (PreparedPass, AGraphReachingTheSharedNullNodeIsWalkedEveryBlock)
{
    // Every graph of the process sizes the Null node for its own blocks.
    QorDSP graph;
    make<GainNode> (graph, QorDSP(), 1.0f);
    PreparedPass pass;

    for (uint32_t block = 0; block < 3; ++block)
    {
        pass.processBlock (graph, 16, block * 16);
        EXPECT_FALSE (pass.lastBlockReplayed());
    }
}
