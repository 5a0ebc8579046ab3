/*
 * Covers the value nodes (Scalar, Null and FloatPtr), RawInput with its Proxy channels, and the
 * Plug node, which switches between sources with a linear cross-fade. The Plug tests render blocks
 * with render and compare samples against the old and new source values. They also count the
 * sources left in the Plug's list and observe node deletions through CountingDeleter and fade
 * events through FadeRecorder. In these tests, a Plug keeps the outgoing source, the incoming one
 * and any added unheard sources running, and drops the old source once its fade ends.
 */
#include "Plug.h"
#include "RawInput.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qordsp;
using namespace qordsp::test;

TEST (ValueNodes, ScalarNullAndFloatPtrReportWhatTheyAre)
{
    float live = 0.25f;
    // Null counts as a scalar constant of 0, and FloatPtr as a scalar that is not constant.
    struct Case { QorDSP handle; bool scalar, constant, null; float value; };
    std::vector<Case> cases;
    cases.push_back ({ Scalar (1.5f), true, true, false, 1.5f });
    cases.push_back ({ Scalar (2.25), true, true, false, 2.25f });
    cases.push_back ({ Scalar ((int32_t) 3), true, true, false, 3.0f });
    cases.push_back ({ QorDSP(), true, true, true, 0.0f });
    cases.push_back ({ FloatPtr (&live), true, false, false, 0.25f });

    for (auto& c : cases)
    {
        auto* node = c.handle.node (0);
        EXPECT_EQ (node->isScalar(), c.scalar);
        EXPECT_EQ (node->isConstant(), c.constant);
        EXPECT_EQ (node->isNull(), c.null);
        EXPECT_EQ (node->currentValue (5), c.value);

        // The block at time 1 must fill all 16 samples with the same value.
        c.handle.processBlock (16, 1);
        EXPECT_EQ (node->outputSamples()[15], c.value);
    }
}

TEST (ValueNodes, FloatPtrTakesAChangeAtTheNextBlock)
{
    float live = 1.0f;
    auto value = FloatPtr (&live);
    // FloatPtr reads the pointed-to value once per block, so the change to 2 shows up only in the
    // block at time 8.
    value.processBlock (8, 0);
    live = 2.0f; // in the middle of the consumer's block
    EXPECT_EQ (value.node (0)->outputSamples()[7], 1.0f);
    value.processBlock (8, 8);
    EXPECT_EQ (value.node (0)->outputSamples()[0], 2.0f);
}

TEST (RawInput, CopiesEachChannelAndRepeatsAChannelThatWasNotSet)
{
    auto input = RawInput (2);
    ASSERT_EQ (input.numChannels(), 2u);
    // Asking for zero channels still gives one.
    EXPECT_EQ (RawInput (0).numChannels(), 1u);

    std::vector<float> left { 1, 2, 3, 4 }, right { 5, 6, 7, 8 }, next { 9, 9, 9, 9 };
    // setInput takes a channel index; channel 2 of a two-channel input is refused with false.
    EXPECT_TRUE (input.node (1)->setInput (left.data(), 0)); // any channel's node will do
    EXPECT_TRUE (input.node (0)->setInput (right.data(), 1));
    EXPECT_FALSE (input.node (0)->setInput (next.data(), 2));
    input.processBlock (4, 0);
    EXPECT_EQ (input.node (0)->outputSamples()[3], 4.0f);
    EXPECT_EQ (input.node (1)->outputSamples()[0], 5.0f);

    // Only channel 0 gets new data; channel 1 is not set for this block.
    input.node (0)->setInput (next.data(), 0);
    input.processBlock (4, 4);
    EXPECT_EQ (input.node (0)->outputSamples()[0], 9.0f);
    EXPECT_EQ (input.node (1)->outputSamples()[2], 7.0f); // previous block
}

TEST (ProxyGroups, GroupLivesWhileAnyMemberIsHeldFromOutside)
{
    CountingDeleter deleter;
    auto group = std::make_unique<QorDSP> (RawInput (2));
    auto* owner = group->node (0);
    QorDSP consumer;
    // (*group)[1] hands the consumer channel 1, while the group's owner is node 0.
    make<GainNode> (consumer, (*group)[1], 1.0f);

    // Dropping the group's handle destroys nothing while the consumer still holds channel 1.
    group.reset();
    EXPECT_EQ (deleter.destroyed, 0);

    // The consumer alone still drives the owner through the Proxy.
    std::vector<float> right { 1, 2, 3, 4 };
    owner->setInput (right.data(), 1);
    consumer.processBlock (4, 0);
    EXPECT_EQ (consumer.node (0)->outputSamples()[3], 4.0f);

    consumer = QorDSP();
    EXPECT_EQ (deleter.destroyed, 3); // the consumer, then the Proxy and its owner
}

//==============================================================================
namespace
{
    /** Renders one block of n samples and returns channel c of the Plug's output. */
    std::vector<float> render (QorDSP& graph, int32_t n, uint32_t time, uint32_t c = 0)
    {
        graph.processBlock (n, time);
        const auto* out = graph.node (c)->outputSamples();
        return { out, out + n };
    }

    struct FadeRecorder final : DoneActionReceiver
    {
        // Each callback is stored as text in call order, so a test can compare the whole sequence
        // at once.
        void sourceDone (int32_t id) override                { events.push_back ("done " + std::to_string (id)); }
        void fadeStarted (int32_t id, double seconds) override { events.push_back ("fade " + std::to_string (id) + " " + std::to_string (seconds)); }
        std::vector<std::string> events;
    };
}

TEST (Plug, CrossFadeLengthFollowsTheSampleRate)
{
    struct Case { double rate; int32_t fadeSamples; };

    for (auto c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 96000.0, 961 } })
    {
        Settings context;
        context.setSampleRate (c.rate);
        context.setBlockSize (2048);
        const SettingsScope scope (context);

        auto oldSource = Scalar (1.0f), newSource = Scalar (3.0f);
        auto plug = Plug (oldSource);
        render (plug, 2048, 0);

        plug.setSource (newSource, 0.01f);
        oldSource = QorDSP(); // the Plug now holds the only reference
        CountingDeleter deleter;
        const auto out = render (plug, 2048, 2048);

        // Sample 0 still carries the old value alone. At 44100 Hz, samples 1 to 440 mix the two
        // sources, and from 441 on only 3 remains.
        EXPECT_EQ (out[0], 1.0f) << c.rate;
        for (int32_t i = 1; i < c.fadeSamples; ++i)
            ASSERT_TRUE (out[(size_t) i] > 1.0f && out[(size_t) i] < 3.0f) << c.rate << " sample " << i;
        for (int32_t i = c.fadeSamples; i < 2048; ++i)
            ASSERT_EQ (out[(size_t) i], 3.0f) << c.rate << " sample " << i;

        EXPECT_EQ (deleter.destroyed, 1) << "the old source goes at the end of the fade";
        // After the fade, the list holds only the new source.
        EXPECT_EQ (static_cast<PlugQorDSPInternal*> (plug.node (0))->numSources(), 1);
    }
}

TEST (Plug, FadeGainsAreComplementaryAndSpanBlocks)
{
    auto plug = Plug (Scalar (0.0f));
    plug.setSource (Scalar (1.0f), 0.01f); // 441 samples at the default rate
    std::vector<float> out;

    for (uint32_t block = 0; block < 8; ++block)
        for (auto v : render (plug, 100, block * 100))
            out.push_back (v);

    // The new source's gain climbs by 1/441 a sample, carried across block boundaries.
    for (size_t i = 0; i < 441; ++i)
        ASSERT_NEAR (out[i], (float) i / 441.0f, 1.0e-5f) << i;
    // Sample 441 is the first at full gain.
    EXPECT_EQ (out[441], 1.0f);
}

TEST (Plug, SecondSwitchDuringAFadeRestartsFromTheSourceFadingIn)
{
    auto a = Scalar (1.0f), b = Scalar (2.0f), c = Scalar (4.0f);
    auto plug = Plug (a);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));

    plug.setSource (b, 0.01f);
    render (plug, 200, 0);
    plug.setSource (c, 0.01f);
    // 200 samples into a 441-sample fade, b is only partly heard when c arrives, so the list holds
    // a, b and c.
    EXPECT_EQ (plugNode->numSources(), 3);

    // The restarted 441-sample fade ends within 500 samples, and its end leaves only c.
    const auto out = render (plug, 500, 200);
    EXPECT_EQ (out[0], 2.0f);  // all b: the restarted fade begins at gain 1 on b
    EXPECT_EQ (out[499], 4.0f);
    EXPECT_EQ (plugNode->numSources(), 1);
    EXPECT_FALSE (plugNode->isFading());
}

TEST (Plug, ImmediateSwitchesAndReselection)
{
    auto a = Scalar (1.0f), b = Scalar (2.0f);
    auto plug = Plug (a);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));

    // A fade length of 0 switches at once and drops a without a fade.
    plug.setSource (b, 0.0f);
    EXPECT_EQ (render (plug, 16, 0)[0], 2.0f);
    EXPECT_EQ (plugNode->numSources(), 1);

    // Without dropping, a source already in the list is selected, not appended.
    plugNode->setSource (a, false, 0.0f);
    plugNode->setSource (b, false, 0.0f);
    EXPECT_EQ (plugNode->numSources(), 2);
    EXPECT_EQ (render (plug, 16, 16)[0], 2.0f);

    // setSource on a handle whose node is not a Plug returns false.
    EXPECT_FALSE (Scalar (1.0f).setSource (b, 0.01f));
}

TEST (Plug, TwoChannelSourcesGiveTwoChannelsWithTheSameRamp)
{
    auto left = Scalar (1.0f), right = Scalar (-1.0f);
    auto plug = Plug (concatenate (left, right));
    ASSERT_EQ (plug.numChannels(), 2u);
    EXPECT_EQ (plug.node (1)->currentValue (1), -1.0f);

    // One fade ramp drives both channels toward 0, so the outputs stay exact negatives of each
    // other.
    plug.setSource (concatenate (Scalar (0.0f), Scalar (0.0f)), 0.01f);
    plug.processBlock (100, 0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (plug.node (0)->outputSamples()[i], -plug.node (1)->outputSamples()[i]);
}

TEST (Plug, ReportsTheFadeAndTheDroppedSourceByTag)
{
    auto first = Scalar (1.0f);
    // The tag is the id the receiver is given.
    first.tag = 7;
    auto plug = Plug (first);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));
    FadeRecorder recorder;
    plugNode->addReceiver (&recorder);

    plug.setSource (Scalar (2.0f), 0.01f);
    // 600 samples cover the whole 441-sample fade, so both the fade event and the done event for
    // tag 7 arrive.
    render (plug, 300, 0);
    render (plug, 300, 300);

    EXPECT_EQ (recorder.events, (std::vector<std::string> { "fade 7 " + std::to_string ((double) 0.01f), "done 7" }));
    // The receiver is removed before recorder leaves scope.
    plugNode->removeReceiver (&recorder);
}

TEST (Plug, AnAddedSourceRunsUnheardUntilSelected)
{
    QorDSP playing, added;
    make<RampSource> (playing);
    auto* addedNode = make<RampSource> (added);
    auto plug = Plug (playing);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));

    plugNode->addSource (added);
    plugNode->addSource (added); // already there: nothing changes
    EXPECT_EQ (plugNode->numSources(), 2);

    render (plug, 64, 0);
    // The added source runs in each block even though it is not heard.
    EXPECT_EQ (addedNode->processCount, 1) << "kept in step while unheard";

    plug.setSource (added, 0.01f);
    EXPECT_EQ (plugNode->numSources(), 2) << "selected, not appended again";
    // Eleven more blocks, 704 samples, outlast the 441-sample fade, whose end drops playing.
    for (uint32_t t = 64; t < 64 * 12; t += 64)
        render (plug, 64, t);
    EXPECT_EQ (plugNode->numSources(), 1);
    // The added ramp ran in every block, so sample 0 of the block at time 768 is 768.
    EXPECT_EQ (render (plug, 64, 64 * 12)[0], (float) (64 * 12));
}

TEST (Plug, ASourceAddedDuringAFadeOutlivesItsEnd)
{
    QorDSP a, b, added;
    make<RampSource> (a);
    make<RampSource> (b);
    auto* addedNode = make<RampSource> (added);
    auto plug = Plug (a);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));

    plug.setSource (b, 0.01f);
    render (plug, 64, 0);
    // The source is added after the first block of the fade.
    plugNode->addSource (added);

    uint32_t t = 64;
    // The loop stops once the fade has ended; t is then one block past the last block rendered.
    for (; plugNode->isFading(); t += 64)
        render (plug, 64, t);

    // The fade's end drops a, but the added source keeps running: its history has no gap.
    EXPECT_EQ (plugNode->numSources(), 2);
    // added was present in every block from time 64 to t − 64, which makes t/64 − 1 blocks.
    EXPECT_EQ (addedNode->processCount, (int) (t / 64) - 1);
    render (plug, 64, t);
    EXPECT_EQ (addedNode->processCount, (int) (t / 64));
}

TEST (Plug, RemovingASourceDropsOnlyUnheardOnes)
{
    auto a = Scalar (1.0f), b = Scalar (2.0f), unheard = Scalar (4.0f);
    auto plug = Plug (a);
    auto* plugNode = static_cast<PlugQorDSPInternal*> (plug.node (0));

    plugNode->addSource (unheard);
    plug.setSource (b, 0.01f);
    ASSERT_EQ (plugNode->numSources(), 3);

    plugNode->removeSource (a); // fading out: stays
    plugNode->removeSource (b); // fading in: stays
    plugNode->removeSource (unheard);
    EXPECT_EQ (plugNode->numSources(), 2);

    // The fade runs to its end within 500 samples: sample 0 is all a and sample 499 all b, after
    // which only b remains.
    const auto out = render (plug, 500, 0);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[499], 2.0f);
    EXPECT_EQ (plugNode->numSources(), 1);
}
