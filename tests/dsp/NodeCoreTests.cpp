/*
 * Exercises the node core through QorDSP handles built from the test nodes RampSource, GainNode
 * and FinishingSource, which count their prepare and process calls and expose their buffers. Each
 * test builds a small graph and drives it with processBlock (block size, start time), or with
 * prepare and pull directly. It then checks counters, buffer pointers, reference counts and sample
 * values. Sample values follow from the ramp writing its start time plus the sample index, so a
 * block at time 1000 holds 1010 at index 10. Settings and SettingsScope set the block size and
 * sample rate that new nodes see.
 */
#include "ArithmeticNodes.h"
#include "QorDSPArray.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

// Two consumers in separate handles share one ramp, which must run once per block; both gains must
// read the ramp's own output pointer.
TEST (NodeCore, SharedNodeProcessesOncePerBlockAndHandsOutItsOwnBuffer)
{
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    QorDSP a, b;
    auto* gainA = make<GainNode> (a, source, 2.0f);
    auto* gainB = make<GainNode> (b, source, 3.0f);
    auto graph = concatenate (a, b);

    graph.processBlock (512, 1000);

    EXPECT_EQ (ramp->processCount, 1);
    EXPECT_EQ (gainA->lastInput, ramp->outputSamples());
    EXPECT_EQ (gainB->lastInput, ramp->outputSamples());
    // Sample 10 of the block at time 1000 is 1010 from the ramp, times gainB's factor of 3.
    EXPECT_EQ (gainB->outputSamples()[10], 3.0f * 1010.0f);

    // The same time stamp again: cached results, nothing runs.
    uint8_t done = 0;
    // Channel 1 of the concatenated handle is gainB, so pull hands back gainB's buffer.
    EXPECT_EQ (graph.pull (&done, 1000, 1), gainB->outputSamples());
    EXPECT_EQ (ramp->processCount, 1);
    EXPECT_EQ (gainA->processCount, 1);

    // A new start time, 1512, makes the shared ramp run a second time.
    graph.processBlock (512, 1512);
    EXPECT_EQ (ramp->processCount, 2);
}

TEST (NodeCore, ANodeReachedByManyPathsIsPreparedOncePerBlock)
{
    // Twelve stages that each feed their input to two consumers, as a bypass blend does:
    // 4096 paths lead back to the source.
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    auto chain = source;
    for (int stage = 0; stage < 12; ++stage)
    {
        QorDSP a, b;
        make<GainNode> (a, chain, 0.5f);
        make<GainNode> (b, chain, 0.5f);
        chain = a + b;
    }

    // If the ramp were prepared once per path it would be prepared 4096 times per block, so a
    // prepareCount of 2 means one preparation per block.
    chain.processBlock (64, 0);
    chain.processBlock (64, 64);

    EXPECT_EQ (ramp->prepareCount, 2);
    EXPECT_EQ (ramp->processCount, 2);
    // Sample 3 of the block at time 64 is 67. Each of the 4096 paths scales it by 0.5 twelve times
    // and the sums add the paths back: 67 × 4096 × 2^-12 = 67.
    EXPECT_EQ (chain.node (0)->outputSamples()[3], 67.0f * 4096.0f * std::pow (0.5f, 12.0f));
}

TEST (NodeCore, OneChannelInputFeedsEveryChannelOfATwoChannelConsumer)
{
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    // expand(2) lets the one ramp channel feed both channels of stereoInput; the ramp still runs
    // once, and the right gain of −1 gives −5 at index 5.
    QorDSP stereoInput = source.expand (2);
    QorDSP left, right;
    make<GainNode> (left, stereoInput, 1.0f);
    make<GainNode> (right, stereoInput, -1.0f);
    auto graph = concatenate (left, right);

    graph.processBlock (64, 0);

    EXPECT_EQ (ramp->processCount, 1);
    EXPECT_EQ (graph.node (1)->outputSamples()[5], -5.0f);
}

TEST (NodeCore, ChannelAccessWrapsBothWays)
{
    std::vector<QorDSPInternal*> nodes;
    QorDSP three;
    three.resize (3);

    for (uint32_t i = 0; i < 3; ++i)
    {
        QorDSP h;
        nodes.push_back (make<RampSource> (h));
        // The extra reference lets each ramp outlive its local handle h at the end of the loop
        // body.
        nodes.back()->retain();
        three.setNode (i, nodes.back());
    }

    struct Case { int32_t k; uint32_t expected; };
    // Indices wrap modulo the channel count in both directions. With three channels, −1 and 5 both
    // give channel 2, −3 gives 0 and 4 gives 1.
    for (auto c : { Case { -1, 2 }, Case { 5, 2 }, Case { -3, 0 }, Case { 4, 1 }, Case { 0, 0 } })
    {
        auto channel = three[c.k];
        ASSERT_EQ (channel.numChannels(), 1u);
        EXPECT_EQ (channel.node (0), nodes[c.expected]) << "k = " << c.k;
    }

    QorDSP empty;
    empty.resize (0);
    // An empty handle has no channel to wrap onto, so index 3 reads a Null handle.
    EXPECT_TRUE (empty[3].isNull());
}

TEST (NodeCore, PullWrapsChannelsButPrepareDoesNot)
{
    QorDSP left, right;
    auto* l = make<RampSource> (left);
    auto* r = make<RampSource> (right);
    auto pair = concatenate (left, right);

    pair.prepare (32, 7, 5); // past the end: nothing
    // Both counts stay at 512, the default block size, so neither node was prepared.
    EXPECT_EQ (l->outputCount(), 512);
    EXPECT_EQ (r->outputCount(), 512);

    // Channel 1 is in range, so only the right ramp is prepared, for 32 samples.
    pair.prepare (32, 7, 1);
    EXPECT_EQ (r->outputCount(), 32);
    EXPECT_EQ (l->outputCount(), 512);

    uint8_t done = 0;
    EXPECT_EQ (pair.pull (&done, 7, 5), r->outputSamples()); // 5 AND 1 = 1
    // Channel 4 wraps to channel 0, the left ramp.
    EXPECT_EQ (pair.pull (&done, 7, 4), l->outputSamples());
}

TEST (NodeCore, LargerBlocksGrowBuffersBeforeProcessingAndSmallerOnesOnlyShrinkTheCount)
{
    Settings context;
    context.setBlockSize (64);
    const SettingsScope scope (context);

    QorDSP source;
    auto* ramp = make<RampSource> (source);
    QorDSP graph;
    auto* gain = make<GainNode> (graph, source, 1.0f);
    // With a block size setting of 64, the ramp's buffer starts with room for 64 samples.
    EXPECT_EQ (ramp->outputCapacity(), 64);

    // A 1000-sample block grows both buffers to 1000 before either node processes, so the gain's
    // sample 999 holds the ramp's 999 from time 0.
    graph.processBlock (1000, 0);
    EXPECT_EQ (ramp->outputCapacity(), 1000);
    EXPECT_EQ (gain->outputCapacity(), 1000);
    EXPECT_EQ (gain->outputSamples()[999], 999.0f);

    // A 10-sample block only lowers the count; the capacity stays at 1000.
    graph.processBlock (10, 1000);
    EXPECT_EQ (gain->outputCount(), 10);
    EXPECT_EQ (gain->outputCapacity(), 1000);
}

TEST (NodeCore, NullHandOutsStartAtOneHundredThousandThenCountEach)
{
    Settings context;
    const SettingsScope scope (context);

    QorDSP first;
    // A fresh handle's channel 0 is the shared Null node, whose reference count starts at 100000.
    auto* null = first.node (0);
    EXPECT_TRUE (null->isNull());
    EXPECT_EQ (null->referenceCount(), 100000);

    {
        QorDSP second, third;
        EXPECT_EQ (second.node (0), null);
        // The handles second and third add one reference each while they live: 100002.
        EXPECT_EQ (null->referenceCount(), 100002);
    }

    EXPECT_EQ (null->referenceCount(), 100000);
    EXPECT_TRUE (first.isNull());
    EXPECT_TRUE (first.isNull (0));
    EXPECT_FALSE (first.isNull (1));
}

TEST (NodeCore, CompletedNodeDeliversItsBlockAndIsCutOutBeforeTheNext)
{
    QorDSP finishing;
    // The source is built to finish at time 2000.
    make<FinishingSource> (finishing, 2000u);
    // The extra reference keeps source valid after the graph cuts it out; release gives it back at
    // the end.
    finishing.node (0)->retain();
    auto* source = finishing.node (0);
    QorDSP graph;
    auto* gain = make<GainNode> (graph, finishing, 1.0f);

    graph.processBlock (16, 1000);
    // The block from 1000 to 1015 does not reach the finish time.
    EXPECT_FALSE (gain->isDone());

    // The block starting at 2000 contains the finish time, yet its samples are still delivered:
    // the gain's first sample is 1.
    graph.processBlock (16, 2000);
    EXPECT_EQ (gain->outputSamples()[0], 1.0f);
    EXPECT_TRUE (source->isDone());
    EXPECT_TRUE (gain->isDone()); // completion travels up through the shared flag
    EXPECT_EQ (source->doneTime(), 2000u);

    // Next block: the top-level handle referenced a done node and becomes Null.
    graph.processBlock (16, 2016);
    EXPECT_TRUE (graph.isNull());
    source->release();
}

TEST (NodeCore, AssignmentKeepsANodePresentOnBothSides)
{
    CountingDeleter deleter;
    {
        QorDSP a;
        auto* ramp = make<RampSource> (a);
        QorDSP b = a;
        EXPECT_EQ (ramp->referenceCount(), 2);
        // Assigning between two handles of the same node keeps the count at 2 and destroys
        // nothing.
        a = b;
        EXPECT_EQ (ramp->referenceCount(), 2);
        b = QorDSP();
        EXPECT_EQ (ramp->referenceCount(), 1);
        EXPECT_EQ (deleter.destroyed, 0);

        // expand(3) adds one reference per channel: 1 + 3 = 4.
        auto wide = a.expand (3);
        EXPECT_EQ (ramp->referenceCount(), 4);
        QorDSP appended;
        // append adds a's single channel each time, so appended grows to one channel and then two.
        appended.append (a);
        EXPECT_EQ (appended.numChannels(), 1u);
        appended.append (a);
        EXPECT_EQ (appended.numChannels(), 2u);
    }
    // Leaving the scope releases every handle, and the ramp is the one node destroyed.
    EXPECT_EQ (deleter.destroyed, 1);
}

TEST (NodeCore, ExternalOutputRendersIntoCallerMemoryAndKeepsTheCurrentValue)
{
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    ramp->setCurrentValue (42.0f);

    std::vector<float> host (8, -1.0f);
    // useExternalOutput points the ramp's output at the caller's 8 floats and fills them with its
    // current value at once, before any block runs.
    useExternalOutput (ramp, host.data(), 8);
    EXPECT_EQ (host[7], 42.0f);
    EXPECT_EQ (ramp->currentValue (0), 42.0f);

    source.processBlock (8, 100);
    // The block at time 100 renders straight into host: index 3 holds 103.
    EXPECT_EQ (host[3], 103.0f);
    EXPECT_EQ (ramp->outputSamples(), host.data());
    EXPECT_TRUE (ramp->hasExternalOutput());
}

TEST (NodeCore, AnEarlierBlocksCallerMemoryIsNotReadAgain)
{
    // A host may free a block's buffers once it has them back: here the page is gone.
    QorDSP source;
    auto* ramp = make<RampSource> (source);
    const auto page = (std::size_t) sysconf (_SC_PAGESIZE);
    // One anonymous page, readable and writable; once it is unmapped, any access to it faults the
    // process.
    auto* first = static_cast<float*> (mmap (nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE (first, MAP_FAILED);

    useExternalOutput (ramp, first, 8);
    source.processBlock (8, 0);
    ASSERT_EQ (munmap (first, page), 0);

    std::vector<float> second (8, -1.0f);
    // The second block writes to new memory. Reaching 15 (time 8 plus index 7) without a fault
    // shows the first page was not touched.
    useExternalOutput (ramp, second.data(), 8);
    source.processBlock (8, 8);
    EXPECT_EQ (second[7], 15.0f);
}

TEST (NodeCore, SettingsIgnoreValuesThatAreNotPositive)
{
    Settings s;
    s.setSampleRate (48000.0);
    // Zero and negative values are ignored, so the rate stays at 48000 and the block size keeps
    // its default of 512.
    s.setSampleRate (0.0);
    s.setSampleRate (-1.0);
    s.setBlockSize (0);
    s.setBlockSize (-5);
    EXPECT_EQ (s.sampleRate(), 48000.0);
    EXPECT_EQ (s.sampleDuration(), 1.0 / 48000.0);
    EXPECT_EQ (s.blockSize(), 512);

    const SettingsScope scope (s);
    // While scope lives, settings() returns s.
    EXPECT_EQ (&settings(), &s);
}

TEST (NodeCore, ArrayFindsByNodeIdentityAndReadsNullOutOfRange)
{
    QorDSPArray array;
    QorDSP one = Scalar (1.0f), alsoOne = Scalar (1.0f);
    array.append (one);
    array.append (alsoOne);

    EXPECT_EQ (array.size(), 2);
    // find compares node identity. alsoOne is found at index 1, but a new Scalar(1.0f) with the
    // same value is not, nor is a two-channel expansion of one.
    EXPECT_EQ (array.find (alsoOne), 1);
    EXPECT_EQ (array.find (Scalar (1.0f)), -1);
    EXPECT_EQ (array.find (one.expand (2)), -1);
    // get reads a Null handle for any index below 0 or at size and above.
    EXPECT_TRUE (array.get (-1).isNull());
    EXPECT_TRUE (array.get (2).isNull());
    EXPECT_EQ (array.get (0).node (0), one.node (0));

    // Copying the array shares its storage, so clearing array also empties shared and drops its
    // references; one's node keeps only the reference held by one.
    QorDSPArray shared = array;
    EXPECT_TRUE (shared.sharesStorageWith (array));
    array.clear();
    EXPECT_EQ (shared.size(), 0);
    EXPECT_EQ (one.node (0)->referenceCount(), 1);
}
