#include "ProcessorRig.h"
#include "ResponseNames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillon;
using quillon::test::ProcessorRig;
using quillon::test::noise;

namespace
{
    constexpr int settled = 2048; // past the start-up cross-fade and the filters' settling

    using Channels = std::vector<std::vector<float>>;

    double maxDifference (const std::vector<float>& a, const std::vector<float>& b, int from = settled)
    {
        double d = 0;
        for (size_t i = (size_t) from; i < a.size(); ++i)
            d = std::max (d, (double) std::abs (a[i] - b[i]));
        return d;
    }

    double peak (const std::vector<float>& a, int from = settled)
    {
        double p = 0;
        for (size_t i = (size_t) from; i < a.size(); ++i)
            p = std::max (p, (double) std::abs (a[i]));
        return p;
    }

    /** Renders input through a freshly prepared processor with the given parameter values. */
    Channels renderWith (int inputs, int outputs, std::initializer_list<std::pair<int, float>> values, const Channels& input, int block = 512)
    {
        ProcessorRig rig (inputs, outputs);
        for (auto [index, value] : values)
            rig.set (index, value);
        rig.reprepare();
        return rig.render (input, block);
    }

    const std::initializer_list<std::pair<int, float>> linear { { parameter::dynamics, 0.0f } };
}

TEST (Processing, EveryArrangementWritesEveryOutput)
{
    const Channels mono { noise (8192) }, stereo { noise (8192, 1), noise (8192, 2) };

    struct Case { int in, out; };
    for (auto c : { Case { 1, 1 }, Case { 1, 2 }, Case { 2, 2 } })
    {
        const auto out = renderWith (c.in, c.out, {}, c.in == 1 ? mono : stereo);
        ASSERT_EQ ((int) out.size(), c.out);
        for (const auto& channel : out)
        {
            EXPECT_GT (peak (channel), 1.0e-3) << c.in << "x" << c.out;
            EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float v) { return std::isfinite (v); }));
        }
    }

    // Mono in, stereo out with both pans centred: the two outputs are the same.
    const auto spread = renderWith (1, 2, {}, mono);
    EXPECT_LT (maxDifference (spread[0], spread[1], 0), 1.0e-6);
}

TEST (Processing, ChannelsAddUpAndScaleWithTheirGains)
{
    const Channels input { noise (8192) };
    const auto both = renderWith (1, 1, linear, input);
    const auto onlyC1 = renderWith (1, 1, { { parameter::dynamics, 0.0f }, { parameter::c2Mute, 1.0f } }, input);
    const auto onlyC2 = renderWith (1, 1, { { parameter::dynamics, 0.0f }, { parameter::c1Mute, 1.0f } }, input);
    const auto scaled = renderWith (1, 1, { { parameter::dynamics, 0.0f }, { parameter::c2Mute, 1.0f },
                                            { parameter::c1Level, 0.25f }, { parameter::outputLevel, 1.0f } }, input);

    std::vector<float> sum (both[0].size()), quarter (both[0].size());
    for (size_t i = 0; i < sum.size(); ++i)
    {
        sum[i] = onlyC1[0][i] + onlyC2[0][i];
        quarter[i] = onlyC1[0][i] * (0.25f / 0.5f) * (1.0f / 0.5f);
    }

    const auto scale = peak (both[0]);
    ASSERT_GT (scale, 1.0e-3);
    EXPECT_LT (maxDifference (both[0], sum), 1.0e-5 * scale);
    EXPECT_LT (maxDifference (scaled[0], quarter), 1.0e-5 * scale);
}

TEST (Processing, BypassBlendsFilteredAndUnfilteredLinearly)
{
    const Channels input { noise (8192) };

    for (int stage : { parameter::c1HPFBypass, parameter::c1LMFBypass, parameter::c1HMFBypass, parameter::c1LPFBypass })
    {
        auto with = [&] (float bypass)
        {
            return renderWith (1, 1, { { parameter::dynamics, 0.0f }, { parameter::c2Mute, 1.0f }, { parameter::c1LPF, 0.0f },
                                       { parameter::c1HPF, 1.0f }, { parameter::c1LMLevel, 1.0f }, { parameter::c1HMLevel, 0.0f },
                                       { stage, bypass } }, input)[0];
        };

        const auto filtered = with (0.0f), unfiltered = with (1.0f), half = with (0.5f);
        std::vector<float> mean (half.size());
        for (size_t i = 0; i < mean.size(); ++i)
            mean[i] = 0.5f * filtered[i] + 0.5f * unfiltered[i];

        for (auto* x : { &filtered, &unfiltered, &half })
            ASSERT_TRUE (std::all_of (x->begin(), x->end(), [] (float v) { return std::isfinite (v); })) << stage;
        EXPECT_GT (maxDifference (filtered, unfiltered), 1.0e-3) << stage;
        EXPECT_LT (maxDifference (half, mean), 1.0e-4 * peak (unfiltered)) << stage; // rounding through the later filters
    }
}

TEST (Processing, BothMutesGiveExactSilence)
{
    const auto out = renderWith (2, 2, { { parameter::c1Mute, 1.0f }, { parameter::c2Mute, 1.0f } }, { noise (4096, 1), noise (4096, 2) });
    for (const auto& channel : out)
        EXPECT_EQ (peak (channel, 0), 0.0);
}

TEST (Processing, ASelectionBetweenItemsPlaysTheNearestItem)
{
    // A host's generic slider, or a hand-edited state, lands between two items.
    const auto input = noise (8192, 3);
    struct Case { int part; float between, nearest; };
    for (auto c : { Case { parameter::c1Cabinet, 0.5f, 0.2f }, Case { parameter::c1Microphone, 0.043f, 0.04f },
                    Case { parameter::c1MicPos, 0.5f, 0.02f }, Case { parameter::c1MicDistance, 0.5f, 0.03f } })
    {
        SCOPED_TRACE (parameter::table[(size_t) c.part].name);
        const auto between = renderWith (1, 1, { { c.part, c.between }, { parameter::c2Mute, 1.0f } }, { input });
        EXPECT_EQ (between, renderWith (1, 1, { { c.part, c.nearest }, { parameter::c2Mute, 1.0f } }, { input }));
        EXPECT_GT (peak (between[0]), 1.0e-3);
    }
}

TEST (Processing, PanActsAsBalanceBetweenTwoInputs)
{
    const std::initializer_list<std::pair<int, float>> leftOnly { { parameter::c1Pan, 0.0f }, { parameter::c2Mute, 1.0f } };
    const auto a = renderWith (2, 2, leftOnly, { noise (8192, 1), noise (8192, 2) });
    const auto b = renderWith (2, 2, leftOnly, { noise (8192, 1), noise (8192, 3) });

    // The two channels of a cabinet share their transforms as the parts of one complex
    // signal: the right one reaches the left output only as rounding, over 120 dB down.
    EXPECT_EQ (peak (a[1]), 0.0);
    EXPECT_GT (peak (a[0]), 1.0e-3);
    EXPECT_LE (maxDifference (a[0], b[0], 0), 1.0e-6 * peak (a[0])) << "the right input does not reach the left output";
}

/** Renderings that should agree up to rounding. The single-precision direct-form II
    filters magnify rounding: at 20 Hz the high-pass carries states some 1e5 times its
    input, so rounding differences of 1e-7 in the convolution come out at up to about
    2e-3 of the peak (−54 dB). */
double roundingTolerance (const std::vector<float>& reference)
{
    return 5.0e-3 * peak (reference, 0);
}

TEST (Processing, OutputDoesNotDependOnTheBlockSize)
{
    const Channels input { noise (20000, 1), noise (20000, 2) };
    const auto reference = renderWith (2, 2, {}, input, 512);

    for (int block : { 1, 100, 441, 512, 2000 })
    {
        const auto out = renderWith (2, 2, {}, input, block);
        for (size_t c = 0; c < 2; ++c)
            EXPECT_LT (maxDifference (out[c], reference[c], 0), roundingTolerance (reference[c])) << "block " << block;
    }
}

TEST (Processing, ConvolutionsFollowTheBlocksTheHostDeliversWithoutChangingTheSound)
{
    // Many hosts announce a maximum far above the blocks they deliver.
    constexpr int block = 32, piece = 4410, length = 10 * piece;
    ProcessorRig told (2, 2, 44100.0, block), announcedLarge (2, 2, 44100.0, 8192);
    const Channels input { noise (length, 1), noise (length, 2) };
    Channels expected (2), actual (2);

    // A tenth of a second at a time, with the message loop running in between as in a host.
    for (int at = 0; at < length; at += piece)
    {
        const Channels part { { input[0].begin() + at, input[0].begin() + at + piece },
                              { input[1].begin() + at, input[1].begin() + at + piece } };
        const auto a = told.render (part, block), b = announcedLarge.render (part, block);

        for (size_t c = 0; c < 2; ++c)
        {
            expected[c].insert (expected[c].end(), a[c].begin(), a[c].end());
            actual[c].insert (actual[c].end(), b[c].begin(), b[c].end());
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    }

    EXPECT_EQ (announcedLarge.processor.getConvolutionBlockSize(), block);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_LT (maxDifference (actual[c], expected[c], 0), roundingTolerance (expected[c])) << "channel " << c;
}

TEST (Processing, OfflineTheConvolutionsFollowTheDeliveredBlocksWhereverTheMessageLoopIs)
{
    // An offline render runs faster than real time, and a message loop may or may not
    // turn between its blocks: either way two renders must agree to the bit.
    constexpr int block = 32, piece = 4410, length = 10 * piece;
    const Channels input { noise (length, 1), noise (length, 2) };
    const auto offline = [&] (bool loopBetweenPieces) {
        ProcessorRig rig (2, 2, 44100.0, 8192);
        rig.processor.setNonRealtime (true);
        rig.reprepare (44100.0, 8192);
        Channels out (2);

        for (int at = 0; at < length; at += piece)
        {
            const Channels part { { input[0].begin() + at, input[0].begin() + at + piece },
                                  { input[1].begin() + at, input[1].begin() + at + piece } };
            const auto rendered = rig.render (part, block);
            for (size_t c = 0; c < 2; ++c)
                out[c].insert (out[c].end(), rendered[c].begin(), rendered[c].end());

            if (loopBetweenPieces)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
        }

        EXPECT_EQ (rig.processor.getConvolutionBlockSize(), block);
        return out;
    };

    const auto withLoop = offline (true), withoutLoop = offline (false);
    for (size_t c = 0; c < 2; ++c)
        EXPECT_EQ (maxDifference (withLoop[c], withoutLoop[c], 0), 0.0) << "channel " << c;
}

TEST (Processing, FrameCounterAndOddBlocks)
{
    ProcessorRig rig (2, 2);
    juce::MidiBuffer midi;

    for (int n : { 512, 512, 256 })
    {
        juce::AudioBuffer<float> b (2, n);
        b.clear();
        rig.processor.processBlock (b, midi);
    }
    EXPECT_EQ (rig.processor.getFrameCounter(), 1280u);

    juce::AudioBuffer<float> empty (2, 0);
    rig.processor.processBlock (empty, midi);
    EXPECT_EQ (rig.processor.getFrameCounter(), 1280u);
}

TEST (Processing, TheEngineRunsAtTheHostRateWhateverTheRememberedOne)
{
    for (auto hostRate : { 8000.0, 32000.0, 96000.0, 384000.0 })
    {
        ProcessorRig rig (1, 2);
        rig.processor.setParameterValue (parameter::sampleRate, 48000.0f);
        rig.reprepare (hostRate, 256);
        EXPECT_EQ (rig.processor.getEngineSampleRate(), hostRate);
        EXPECT_EQ (rig.processor.getRememberedSampleRate(), 48000.0);
        EXPECT_GT (peak (rig.render ({ noise (8192) }, 256)[1]), 1.0e-3) << hostRate;
    }
}

TEST (Processing, SwitchingToTheSameResponseIsInaudible)
{
    std::vector<float> sine (16384);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin (2.0f * 3.14159265f * 220.0f * (float) i / 44100.0f);

    ProcessorRig steady (1, 2), switched (1, 2);
    const auto first = steady.render ({ { sine.begin(), sine.begin() + 8192 } }, 256);
    switched.render ({ { sine.begin(), sine.begin() + 8192 } }, 256);
    switched.processor.loadBuiltInResponse (1, switched.processor.getSelection (1).name);

    const auto a = steady.render ({ { sine.begin() + 8192, sine.end() } }, 256);
    const auto b = switched.render ({ { sine.begin() + 8192, sine.end() } }, 256);
    EXPECT_GT (peak (first[0]), 1.0e-3);
    EXPECT_LT (maxDifference (a[0], b[0], 0), roundingTolerance (a[0]));
}

TEST (Processing, ABuiltInSwitchCrossFadesToTheNewResponse)
{
    const Channels input { noise (16384) };
    ProcessorRig rig (1, 1);
    rig.render ({ noise (4096) }, 512);
    rig.processor.setParameterValue (parameter::c1Cabinet, 0.2f);
    rig.processor.loadBuiltInResponse (1, "Motown 121 On Axis Close");
    const auto switched = rig.render (input, 512);

    ProcessorRig reference (1, 1);
    reference.processor.loadBuiltInResponse (1, "Motown 121 On Axis Close");
    reference.render ({ noise (4096) }, 512);
    const auto expected = reference.render (input, 512);

    // Once the switch is done (the new response's warm-up, the cross-fade) and the
    // 20 Hz high-pass has forgotten the old response, it plays like a processor that
    // had the new response all along.
    EXPECT_LT (maxDifference (switched[0], expected[0], 12000), roundingTolerance (expected[0]));
}

namespace
{
    /** Channel 1's cabinet k (0 to 19) with the default microphone and placement. */
    juce::String cabinetResponse (int k)
    {
        return cabinetNames()[k] + " 121 On Axis Close";
    }

    /** The largest change from one output sample to the next. */
    double largestStep (const std::vector<float>& y, size_t from = 1)
    {
        double step = 0;
        for (size_t i = std::max<size_t> (from, 1); i < y.size(); ++i)
            step = std::max (step, (double) std::abs (y[i] - y[i - 1]));
        return step;
    }

    struct Stepping
    {
        int firstBlock = 0, lastBlock = 0; // steps happen from the first block until the last
        std::vector<int> gaps;              // blocks between steps, in turn
        int totalBlocks = 0;
    };

    /** Renders a steady low sine in blocks of 128 (one output) and steps channel 1's
        cabinet to the next one as the stepping says, as stepper clicks do. The last
        cabinet selected goes to lastCabinet. */
    std::vector<float> stepCabinets (ProcessorRig& rig, const Stepping& stepping, int& lastCabinet)
    {
        constexpr int block = 128;
        std::vector<float> out;
        int cabinet = 0, nextStep = stepping.firstBlock;
        rig.set (parameter::dynamics, 0.0f); // linear, so the steady output is a smooth sine

        for (int b = 0, steps = 0; b < stepping.totalBlocks; ++b)
        {
            if (b == nextStep && b <= stepping.lastBlock)
            {
                cabinet = (cabinet + 1) % 20;
                rig.processor.setParameterValue (parameter::c1Cabinet, (float) ((cabinet + 1) * 10) / 1000.0f);
                rig.processor.loadBuiltInResponse (1, cabinetResponse (cabinet));
                nextStep += stepping.gaps[(size_t) steps++ % stepping.gaps.size()];
            }

            std::vector<float> sine (block);
            for (int i = 0; i < block; ++i)
                sine[(size_t) i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 40.0 * (double) (b * block + i) / 44100.0));

            const auto rendered = rig.render ({ sine }, block);
            out.insert (out.end(), rendered[0].begin(), rendered[0].end());
        }

        lastCabinet = cabinet;
        return out;
    }
}

TEST (Processing, AResponseChosenBeforeTheFirstBlockPlaysFromItsFirstSample)
{
    // A project restored, or a selection written, before the host plays: nothing has
    // been heard, so the response plays at once, as in a processor that had it all
    // along and heard silence before the input (channel 2, untouched, is muted).
    const Channels input { noise (4096) };
    ProcessorRig reference (1, 1);
    reference.set (parameter::c1Cabinet, 0.2f);
    reference.set (parameter::c2Mute, 1.0f);
    reference.reprepare();
    reference.render ({ std::vector<float> (8192) }, 512);
    const auto expected = reference.render (input, 512);

    juce::MemoryBlock motown;
    reference.processor.getStateInformation (motown);

    struct Case { const char* what; bool offline; bool restoreState; };
    for (const auto& c : { Case { "a restored project, live", false, true },
                           Case { "a restored project, offline", true, true },
                           Case { "a host's selection, offline", true, false } })
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig (1, 1);
        rig.processor.setNonRealtime (c.offline);

        if (c.restoreState)
        {
            rig.processor.setStateInformation (motown.getData(), (int) motown.getSize());
        }
        else
        {
            rig.set (parameter::c2Mute, 1.0f);
            rig.processor.setParameterValue (parameter::c1Cabinet, 0.2f);
        }

        EXPECT_EQ (rig.render (input, 512)[0], expected[0]);
    }
}

TEST (Processing, RapidResponseChangesEndOnTheLastWithoutSteps)
{
    constexpr int second = 44100 / 128; // blocks
    constexpr int settle = second / 2;

    // Clean switches through every cabinet, each finished long before the next.
    ProcessorRig clean (1, 1, 44100.0, 128);
    int cleanLast = 0;
    const auto cleanOut = stepCabinets (clean, { settle, settle + 19 * 40, { 40 }, settle + 20 * 40 }, cleanLast);

    // A step every 1 to 12 blocks (3 to 35 ms) for a second: requests land while others
    // warm up, while cross-fades run and between them.
    ProcessorRig rapid (1, 1, 44100.0, 128);
    int rapidLast = 0;
    const auto rapidOut = stepCabinets (rapid, { settle, settle + second, { 1, 2, 3, 9, 10, 9, 11, 5, 10, 9, 12, 4 }, 2 * settle + second + settle },
                                        rapidLast);

    // Superseded requests are skipped, so a fade may join cabinets further apart than the
    // clean run's neighbours (27 % more step measured with today's responses); a fade with
    // a gap in its input history would click far above this.
    EXPECT_LE (largestStep (rapidOut, settled), 1.5 * largestStep (cleanOut, settled));

    // Afterwards the channel plays the last selection, as a processor that had it all along.
    ProcessorRig reference (1, 1, 44100.0, 128);
    reference.processor.loadBuiltInResponse (1, cabinetResponse (rapidLast));
    int unused = 0;
    const auto referenceOut = stepCabinets (reference, { -1, -1, { 1 }, 2 * settle + second + settle }, unused);
    const auto tail = (long) (rapidOut.size() - (size_t) settle * 128 / 2);
    const std::vector<float> referenceTail (referenceOut.begin() + tail, referenceOut.end());
    EXPECT_LT (maxDifference ({ rapidOut.begin() + tail, rapidOut.end() }, referenceTail, 0), roundingTolerance (referenceTail));
}

TEST (Processing, HostBypassPassesTheInputLateByTheLatency)
{
    struct Case { int inputs, outputs; };
    for (auto c : { Case { 1, 1 }, Case { 1, 2 }, Case { 2, 2 } })
    {
        SCOPED_TRACE (std::to_string (c.inputs) + " in, " + std::to_string (c.outputs) + " out");
        ProcessorRig rig (c.inputs, c.outputs, 44100.0, 256);

        const std::vector<std::vector<float>> input { noise (4096, 1), noise (4096, 2) };
        const int bypassFrom = 2048;
        const auto out = rig.render ({ input.begin(), input.begin() + c.inputs }, 256, bypassFrom);

        // Hosts compensate for the latency whether or not the plug-in is bypassed. The
        // first bypassed samples are the end of the last processed block's input.
        const int latency = QuillonAudioProcessor::latencySamples;
        for (int channel = 0; channel < c.outputs; ++channel)
            for (int i = bypassFrom; i < 4096; ++i)
                ASSERT_EQ (out[(size_t) channel][(size_t) i], input[(size_t) (channel % c.inputs)][(size_t) (i - latency)])
                    << "output " << channel << ", sample " << i;
    }
}
