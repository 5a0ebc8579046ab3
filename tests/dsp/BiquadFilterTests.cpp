#include "ArithmeticNodes.h"
#include "BiquadFilters.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    enum class Kind { lowPass, highPass, peak };

    struct Coefficients { float a0, a1, a2, b1, b2; };

    /** The cookbook formulas in the precisions this library fixes for each kind. */
    Coefficients reference (Kind kind, double sampleRate, float freq, float rq, float db)
    {
        const auto w = (float) ((double) freq * (2.0 * std::numbers::pi) * (1.0 / sampleRate));
        const float c = std::cos (w), s = std::sin (w);
        Coefficients k {};

        if (kind == Kind::lowPass)
        {
            const float alpha = s * 0.5f * rq;
            const float inv = 1.0f / (alpha + 1.0f);
            k.a0 = (1.0f - c) * 0.5f * inv;
            k.a1 = (1.0f - c) * inv;
            k.a2 = k.a0;
            k.b1 = 2.0f * c * inv;
            k.b2 = -((1.0f - alpha) * inv);
        }
        else if (kind == Kind::highPass)
        {
            const float p = (float) (c + 1.0);
            const float alpha = (float) (s * 0.5 * rq);
            const float inv = (float) (1.0 / (alpha + 1.0));
            k.a0 = (float) (p * 0.5 * inv);
            k.a2 = k.a0;
            k.a1 = -(inv * p);
            k.b1 = (float) (c * 2.0 * inv);
            k.b2 = (float) ((1.0 - alpha) * -(double) inv);
        }
        else
        {
            const float a = (float) std::pow (10.0, db * 0.025);
            const float alpha = (float) (s * 0.5 * rq);
            const float u = alpha / a, v = alpha * a;
            const float inv = (float) (1.0 / (u + 1.0));
            k.b1 = (float) (c * (inv * 2.0));
            k.a1 = -k.b1;
            k.a0 = (float) ((v + 1.0) * inv);
            k.a2 = (float) ((1.0 - v) * inv);
            k.b2 = (float) ((1.0 - u) * -(double) inv);
        }

        return k;
    }

    QorDSP filter (Kind kind, const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db)
    {
        switch (kind)
        {
            case Kind::lowPass:  return BLowPass (in, freq, rq);
            case Kind::highPass: return BHiPass (in, freq, rq);
            case Kind::peak:     break;
        }

        return BPeakEQ (in, freq, rq, db);
    }

    BEQBaseQorDSPInternal& biquad (const QorDSP& h, uint32_t c = 0)
    {
        return *static_cast<BEQBaseQorDSPInternal*> (h.node (c));
    }

    void expectBitEqual (const Biquad& actual, const Coefficients& expected)
    {
        EXPECT_EQ (std::bit_cast<uint32_t> (actual.a0), std::bit_cast<uint32_t> (expected.a0));
        EXPECT_EQ (std::bit_cast<uint32_t> (actual.a1), std::bit_cast<uint32_t> (expected.a1));
        EXPECT_EQ (std::bit_cast<uint32_t> (actual.a2), std::bit_cast<uint32_t> (expected.a2));
        EXPECT_EQ (std::bit_cast<uint32_t> (actual.b1), std::bit_cast<uint32_t> (expected.b1));
        EXPECT_EQ (std::bit_cast<uint32_t> (actual.b2), std::bit_cast<uint32_t> (expected.b2));
    }

    /** |H| at f from the cookbook's double-precision coefficients (Q = 1 / rq). */
    double textbookMagnitude (Kind kind, double fs, double f0, double rq, double db, double f)
    {
        const auto w0 = 2.0 * std::numbers::pi * f0 / fs;
        const auto alpha = std::sin (w0) * rq / 2.0;
        const auto cw = std::cos (w0);
        const auto a = std::pow (10.0, db / 40.0);
        double b[3], d[3];

        switch (kind)
        {
            case Kind::lowPass:  b[0] = (1 - cw) / 2; b[1] = 1 - cw; b[2] = b[0]; d[0] = 1 + alpha; d[2] = 1 - alpha; break;
            case Kind::highPass: b[0] = (1 + cw) / 2; b[1] = -(1 + cw); b[2] = b[0]; d[0] = 1 + alpha; d[2] = 1 - alpha; break;
            case Kind::peak:     b[0] = 1 + alpha * a; b[1] = -2 * cw; b[2] = 1 - alpha * a; d[0] = 1 + alpha / a; d[2] = 1 - alpha / a; break;
        }

        d[1] = -2 * cw;
        const auto z = std::polar (1.0, -2.0 * std::numbers::pi * f / fs);
        return std::abs ((b[0] + b[1] * z + b[2] * z * z) / (d[0] + d[1] * z + d[2] * z * z));
    }
}

TEST (BiquadFilters, CoefficientsFollowTheFormulasInTheirPrecisions)
{
    struct Case { Kind kind; double rate; float freq, rq, db; };
    const float wide = (float) (1.0 / 0.7), narrow = (float) (1.0 / 1.4);

    for (auto c : { Case { Kind::lowPass, 44100.0, 7000.0f, wide, 0.0f },
                    Case { Kind::lowPass, 96000.0, 15000.0f, wide, 0.0f },
                    Case { Kind::highPass, 44100.0, 80.0f, wide, 0.0f },
                    Case { Kind::highPass, 48000.0, 313.7f, 0.3f, 0.0f },
                    Case { Kind::peak, 44100.0, 400.0f, narrow, 6.0f },
                    Case { Kind::peak, 48000.0, 3000.0f, wide, -9.5f },
                    Case { Kind::peak, 44100.0, 1234.5f, wide, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << (int) c.kind << " " << c.rate << " " << c.freq);
        Settings context;
        context.setSampleRate (c.rate);
        const SettingsScope scope (context);

        auto f = filter (c.kind, Scalar (0.0f), Scalar (c.freq), Scalar (c.rq), Scalar (c.db));
        expectBitEqual (biquad (f).core(), reference (c.kind, c.rate, c.freq, c.rq, c.db));

        // The per-sample recomputation gives the same values as the factory.
        biquad (f).setCoefficients (1.0f, 1.0f, 1.0f);
        f.processBlock (8, 0);
        expectBitEqual (biquad (f).core(), reference (c.kind, c.rate, c.freq, c.rq, c.db));
    }
}

TEST (BiquadFilters, LowPassPassesDirectCurrentAndFlatPeakPassesEverything)
{
    const float wide = (float) (1.0 / 0.7);
    auto low = BLowPass (Scalar (0.0f), Scalar (7000.0f), Scalar (wide));
    const auto& k = biquad (low).core();
    EXPECT_NEAR ((k.a0 + k.a1 + k.a2) / (1.0f - k.b1 - k.b2), 1.0f, 1e-6);

    auto flat = BPeakEQ (Scalar (0.0f), Scalar (2500.0f), Scalar (wide), Scalar (0.0f));
    const auto& p = biquad (flat).core();
    EXPECT_NEAR (p.a0, 1.0f, 1e-7);
    EXPECT_EQ (p.a1, -p.b1);
    EXPECT_EQ (p.a2, -p.b2);

    auto noise = signal ([] (uint32_t t) { return std::sin (0.37f * (float) t) + 0.5f * std::sin (2.9f * (float) t); });
    auto passed = BPeakEQ (noise, Scalar (2500.0f), Scalar (wide), Scalar (0.0f));

    for (uint32_t block = 0; block < 4; ++block)
    {
        passed.processBlock (256, block * 256);

        for (int32_t i = 0; i < 256; ++i)
            ASSERT_NEAR (passed.node (0)->outputSamples()[i], noise.node (0)->outputSamples()[i], 2e-6);
    }
}

TEST (BiquadFilters, MagnitudeMatchesTheTextbookResponse)
{
    // Test tones sit on whole cycles of the 4096-sample measuring window.
    constexpr double fs = 44100.0;
    constexpr int32_t window = 4096;
    const auto bin = [] (int k) { return k * fs / window; };
    struct Case { Kind kind; float f0, rq, db; double f; };

    for (auto c : { Case { Kind::lowPass, 7000.0f, 1.0f / 0.7f, 0.0f, bin (20) },
                    Case { Kind::lowPass, 7000.0f, 1.0f / 0.7f, 0.0f, bin (650) },
                    Case { Kind::lowPass, 7000.0f, 1.0f / 0.7f, 0.0f, bin (1500) },
                    Case { Kind::highPass, 80.0f, 1.0f / 0.7f, 0.0f, bin (5) },
                    Case { Kind::highPass, 80.0f, 1.0f / 0.7f, 0.0f, bin (100) },
                    Case { Kind::peak, 400.0f, 1.0f / 1.4f, 9.0f, bin (37) },
                    Case { Kind::peak, 400.0f, 1.0f / 1.4f, 9.0f, bin (300) },
                    Case { Kind::peak, 3000.0f, 1.0f / 0.7f, -12.0f, bin (279) } })
    {
        SCOPED_TRACE (testing::Message() << (int) c.kind << " " << c.f0 << " at " << c.f);
        const auto omega = 2.0 * std::numbers::pi * c.f / fs;
        auto tone = signal ([omega] (uint32_t t) { return (float) std::sin (omega * t); });
        auto f = filter (c.kind, tone, Scalar (c.f0), Scalar (c.rq), Scalar (c.db));

        // Settle, then project one window of output onto the tone.
        uint32_t time = 0;
        for (; time < 8 * window; time += 512)
            f.processBlock (512, time);

        double re = 0, im = 0;
        for (int32_t block = 0; block < window / 512; ++block, time += 512)
        {
            f.processBlock (512, time);
            for (int32_t i = 0; i < 512; ++i)
            {
                const auto y = (double) f.node (0)->outputSamples()[i];
                re += y * std::sin (omega * (time + i));
                im += y * std::cos (omega * (time + i));
            }
        }

        const auto measured = 2.0 * std::hypot (re, im) / window;
        const auto expected = textbookMagnitude (c.kind, fs, c.f0, c.rq, c.db, c.f);
        EXPECT_NEAR (measured / expected, 1.0, 1e-4) << measured << " vs " << expected;
    }
}

TEST (BiquadFilters, OutputIsTheDirectFormTwoRecursionOnTheStoredCoefficients)
{
    // The filter runs the recursion two samples at a time, which rounds its double-precision
    // state differently; after the conversion to float an output may differ by a unit in
    // the last place (6e-8 below 1), never more.
    constexpr float tolerance = 2e-7f;
    auto input = signal ([] (uint32_t t) { return (float) ((t * 7919u) % 101u) / 50.0f - 1.0f; });
    auto f = BHiPass (input, Scalar (440.0f), Scalar (1.0f));
    const auto k = biquad (f).core();
    double w1 = k.w1, w2 = k.w2;
    uint32_t time = 0;

    for (const int32_t length : { 100, 37, 1, 64, 255 }) // odd lengths end on a single step
    {
        f.processBlock (length, time);
        time += (uint32_t) length;

        for (int32_t i = 0; i < length; ++i)
        {
            const auto x = input.node (0)->outputSamples()[i];
            const auto w0 = (w1 * k.b1 + x) + w2 * k.b2;
            const auto y = (w0 * k.a0 + w1 * k.a1) + w2 * k.a2;
            w2 = w1;
            w1 = w0;
            ASSERT_NEAR (f.node (0)->outputSamples()[i], (float) y, tolerance) << length << " " << i;
        }
    }
}

TEST (BiquadFilters, AStereoFiltersChannelsRunTogetherYetGiveTheirOwnBits)
{
    // The two channels of a stereo filter run in one loop; each must give exactly what
    // a filter of its own gives, through blocks of odd length and parameter changes.
    const auto leftAt = [] (uint32_t t) { return std::sin (0.05f * (float) t) + 0.3f * std::sin (1.3f * (float) t); };
    const auto rightAt = [] (uint32_t t) { return (float) ((t * 7919u) % 101u) / 50.0f - 1.0f; };
    float freq = 700.0f;

    auto stereo = BPeakEQ (channels ({ signal (leftAt), signal (rightAt) }), FloatPtr (&freq), Scalar (0.7f), Scalar (6.0f));
    auto left = BPeakEQ (signal (leftAt), FloatPtr (&freq), Scalar (0.7f), Scalar (6.0f));
    auto right = BPeakEQ (signal (rightAt), FloatPtr (&freq), Scalar (0.7f), Scalar (6.0f));
    uint32_t time = 0;

    for (const int32_t length : { 64, 37, 1, 100, 64, 64 })
    {
        freq = length == 100 ? 2500.0f : freq; // one block recomputes its coefficients
        for (auto* graph : { &stereo, &left, &right })
            graph->processBlock (length, time);
        time += (uint32_t) length;

        for (int32_t i = 0; i < length; ++i)
        {
            ASSERT_EQ (std::bit_cast<uint32_t> (stereo.node (0)->outputSamples()[i]), std::bit_cast<uint32_t> (left.node (0)->outputSamples()[i])) << length << " " << i;
            ASSERT_EQ (std::bit_cast<uint32_t> (stereo.node (1)->outputSamples()[i]), std::bit_cast<uint32_t> (right.node (0)->outputSamples()[i])) << length << " " << i;
        }
    }
}

TEST (BiquadFilters, ParametersAreRecomputedOnlyWhenABlockStartsWithNewValues)
{
    // freq per block: [1000 + i], then a block starting where that one ended
    // (1000 + 63) but moving on, then one starting elsewhere.
    auto freq = signal ([] (uint32_t t)
    {
        const auto block = t / 64;
        const auto i = (float) (t % 64);
        return block == 0 ? 1000.0f + i : block == 1 ? 1063.0f + i : 5000.0f + i;
    });
    auto f = BPeakEQ (Scalar (0.0f), freq, Scalar (1.0f), Scalar (3.0f));
    const auto rate = settings().sampleRate();

    f.processBlock (64, 0);
    expectBitEqual (biquad (f).core(), reference (Kind::peak, rate, 1063.0f, 1.0f, 3.0f));

    f.processBlock (64, 64); // unchanged start: the stored coefficients serve the block
    expectBitEqual (biquad (f).core(), reference (Kind::peak, rate, 1063.0f, 1.0f, 3.0f));

    f.processBlock (64, 128);
    expectBitEqual (biquad (f).core(), reference (Kind::peak, rate, 5063.0f, 1.0f, 3.0f));
}

TEST (BiquadFilters, StateIsFlushedAfterEachBlockUnlessInNormalRange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float input; bool kept; };

    for (auto c : { Case { 1e-20f, false }, Case { 1e16f, false }, Case { nan, false },
                    Case { 0.5f, true }, Case { -2.0f, true } })
    {
        SCOPED_TRACE (c.input);
        auto f = BLowPass (Scalar (c.input), Scalar (7000.0f), Scalar (1.0f));
        f.processBlock (32, 0);
        const auto& k = biquad (f).core();

        if (c.kept)
        {
            EXPECT_NEAR (k.w1, c.input / (1.0f - k.b1 - k.b2), 1e-5);
            EXPECT_NE (k.w2, 0.0f);
        }
        else
        {
            EXPECT_EQ (k.w1, 0.0f);
            EXPECT_EQ (k.w2, 0.0f);
        }
    }
}

TEST (BiquadFilters, BlownUpFilterRecoversAfterTheBlock)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (float spike : { nan, std::numeric_limits<float>::infinity(), 1e36f })
    {
        SCOPED_TRACE (spike);
        auto in = signal ([spike] (uint32_t t) { return t == 10 ? spike : 0.25f; });
        auto f = BLowPass (in, Scalar (7000.0f), Scalar (1.0f));

        f.processBlock (64, 0);
        EXPECT_FALSE (std::isfinite (f.node (0)->outputSamples()[63]) && std::abs (f.node (0)->outputSamples()[63]) < 1e15f);

        for (uint32_t time = 64; time < 64 * 8; time += 64)
            f.processBlock (64, time);

        EXPECT_NEAR (f.node (0)->outputSamples()[63], 0.25f, 1e-5);
    }
}

TEST (BiquadFilters, SetCurrentValueSetsOutputAndStateToANormalValueOrZero)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float value, expected; };

    for (auto c : { Case { 0.5f, 0.5f }, Case { -3.0f, -3.0f }, Case { 1e-20f, 0.0f },
                    Case { 1e16f, 0.0f }, Case { nan, 0.0f } })
    {
        SCOPED_TRACE (c.value);
        auto f = BPeakEQ (Scalar (c.value), Scalar (1000.0f), Scalar (1.0f), Scalar (0.0f));
        EXPECT_EQ (f.currentValue (0), c.expected);
        EXPECT_EQ (biquad (f).core().w1, c.expected);
        EXPECT_EQ (biquad (f).core().w2, c.expected);
    }
}

TEST (BiquadFilters, EmptyBlockChangesNothing)
{
    float freq = 1000.0f;
    auto f = BLowPass (signal ([] (uint32_t t) { return 0.5f; }), FloatPtr (&freq), Scalar (1.0f));
    f.processBlock (16, 0);
    const auto before = biquad (f).core();

    freq = 2000.0f;
    f.processBlock (0, 16);
    const auto& after = biquad (f).core();
    EXPECT_EQ (std::bit_cast<uint64_t> (after.w1), std::bit_cast<uint64_t> (before.w1));
    EXPECT_EQ (std::bit_cast<uint64_t> (after.w2), std::bit_cast<uint64_t> (before.w2));
    expectBitEqual (after, { before.a0, before.a1, before.a2, before.b1, before.b2 });

    // The last parameter values are still those of 1000 Hz, so the change is seen.
    f.processBlock (16, 32);
    expectBitEqual (biquad (f).core(), reference (Kind::lowPass, settings().sampleRate(), 2000.0f, 1.0f, 0.0f));
}

TEST (BiquadFilters, FactoriesMakeOneFilterPerChannelOverTheWholeInputs)
{
    auto stereo = channels ({ Scalar (0.5f), Scalar (-0.5f) });
    auto freqs = channels ({ Scalar (100.0f), Scalar (200.0f), Scalar (300.0f) });
    const auto rate = settings().sampleRate();

    auto gains = channels ({ Scalar (1.0f), Scalar (2.0f), Scalar (3.0f) });

    auto peak = BPeakEQ (stereo, Scalar (1000.0f), Scalar (1.0f), gains);
    ASSERT_EQ (peak.numChannels(), 3u);

    for (uint32_t c = 0; c < 3; ++c)
    {
        SCOPED_TRACE (c);
        EXPECT_EQ (biquad (peak, c).input (0).node (0), stereo.node (0)); // the whole input
        expectBitEqual (biquad (peak, c).core(), reference (Kind::peak, rate, 1000.0f, 1.0f, (float) (c + 1)));
        EXPECT_EQ (peak.currentValue ((int32_t) c), c == 1 ? -0.5f : 0.5f);
    }

    // Channel access gives a new filter of the same kind over that channel alone.
    auto bound = peak[1];
    ASSERT_NE (dynamic_cast<BPeakEQQorDSPInternal*> (bound.node (0)), nullptr);
    EXPECT_NE (bound.node (0), peak.node (1));
    EXPECT_EQ (bound.node (0)->input (0).node (0), stereo.node (1));
    const auto& k = biquad (peak, 1).core();
    expectBitEqual (biquad (bound).core(), { k.a0, k.a1, k.a2, k.b1, k.b2 });
    EXPECT_EQ (bound.currentValue (0), -0.5f);

    auto low = BLowPass (stereo, freqs, Scalar (1.0f));
    ASSERT_EQ (low.numChannels(), 3u);
    expectBitEqual (biquad (low, 2).core(), reference (Kind::lowPass, rate, 300.0f, 1.0f, 0.0f));
    EXPECT_NE (dynamic_cast<BLowPassQorDSPInternal*> (low[2].node (0)), nullptr);
}

TEST (BiquadFilters, LowAndHighPassShareTheirContextsZero)
{
    auto zeroOf = [] (const QorDSP& f, uint32_t c) { return f.node (c)->input (3).node (0); };

    auto low = BLowPass (channels ({ Scalar (1.0f), Scalar (2.0f) }), Scalar (100.0f), Scalar (1.0f));
    auto high = BHiPass (Scalar (1.0f), Scalar (100.0f), Scalar (1.0f));
    EXPECT_EQ (zeroOf (low, 0), zeroOf (low, 1));
    EXPECT_EQ (zeroOf (low, 0), zeroOf (high, 0));
    EXPECT_EQ (zeroOf (low[1], 0), zeroOf (low, 0));
    EXPECT_TRUE (zeroOf (low, 0)->isConstant());
    EXPECT_EQ (zeroOf (low, 0)->currentValue (0), 0.0f);

    Settings context;
    const SettingsScope scope (context);
    auto other = BHiPass (Scalar (1.0f), Scalar (100.0f), Scalar (1.0f));
    EXPECT_NE (zeroOf (other, 0), zeroOf (high, 0));
}

TEST (BiquadFilters, GainAndOffsetApplyAfterTheFilter)
{
    auto plain = BLowPass (Scalar (1.0f), Scalar (100.0f), Scalar (1.0f));
    EXPECT_NE (dynamic_cast<BLowPassQorDSPInternal*> (plain.node (0)), nullptr);

    auto scaled = BHiPass (Scalar (1.0f), Scalar (100.0f), Scalar (1.0f), Scalar (0.5f), Scalar (0.25f));
    ASSERT_NE (dynamic_cast<MulAddQorDSPInternal*> (scaled.node (0)), nullptr);
    EXPECT_NE (dynamic_cast<BHiPassQorDSPInternal*> (scaled.node (0)->input (0).node (0)), nullptr);
}

namespace
{
    /** |H(e^jw)| of a biquad's stored coefficients. */
    double digitalMagnitude (const Biquad& k, double w)
    {
        const auto z = std::polar (1.0, -w);
        return std::abs (((double) k.a0 + (double) k.a1 * z + (double) k.a2 * z * z)
                         / (1.0 - (double) k.b1 * z - (double) k.b2 * z * z));
    }

    /** The analog bell (s² + s·A/Q + 1) / (s² + s/(A·Q) + 1) the cookbook peak is made from. */
    double analogBellMagnitude (double f0, double q, double db, double f)
    {
        const auto a = std::pow (10.0, db / 40.0);
        const std::complex<double> s (0.0, f / f0);
        return std::abs ((s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0));
    }

    double decibels (double ratio) { return 20.0 * std::log10 (ratio); }
}

TEST (BiquadFilters, BelowTheStandardRatePeaksFollowTheAnalogBellUpToNyquist)
{
    // The match is exact at DC, the centre and Nyquist and close between; the bilinear
    // design was off by up to 3 dB in the same places.
    struct Case { double rate; float f0, rq, db; double toleranceDb; };
    for (auto c : { Case { 8000, 2400.0f, 1.0f / 0.7f, -3.6f, 0.5 }, Case { 8000, 300.0f, 1.0f / 1.4f, 6.0f, 0.05 },
                    Case { 11025, 4000.0f, 1.0f / 0.7f, 4.8f, 0.5 }, Case { 22050, 8000.0f, 1.0f / 0.7f, -6.0f, 0.5 },
                    Case { 32000, 10000.0f, 1.0f / 0.7f, 6.0f, 0.5 } })
    {
        Settings settings;
        settings.setSampleRate (c.rate);
        const SettingsScope scope (settings);
        auto f = BPeakEQ (Scalar (0.0f), Scalar (c.f0), Scalar (c.rq), Scalar (c.db));
        const auto& k = biquad (f).core();

        for (double share = 0.02; share <= 0.4; share += 0.02)
        {
            const auto hz = share * c.rate;
            EXPECT_NEAR (decibels (digitalMagnitude (k, 2.0 * std::numbers::pi * share)), decibels (analogBellMagnitude (c.f0, 1.0 / c.rq, c.db, hz)),
                         c.toleranceDb) << c.rate << " Hz rate, " << c.f0 << " Hz bell, at " << hz << " Hz";
        }
    }
}

TEST (BiquadFilters, FrequenciesBeyondTheStableRangeActAtItsEnds)
{
    struct Case { double rate; float freq, heldAt; };
    for (auto c : { Case { 22050, 14000.0f, 0.45f * 22050 }, Case { 8000, 1.0e9f, 0.45f * 8000 }, Case { 8000, std::numeric_limits<float>::infinity(), 0.45f * 8000 },
                    Case { 384000, -500.0f, 20.0f }, Case { 44100, std::numeric_limits<float>::quiet_NaN(), 44100.0f * 20 / 384000 } })
    {
        Settings settings;
        settings.setSampleRate (c.rate);
        const SettingsScope scope (settings);

        for (auto kind : { Kind::lowPass, Kind::highPass })
        {
            auto beyond = filter (kind, Scalar (0.0f), Scalar (c.freq), Scalar (1.0f / 0.7f), Scalar (0.0f));
            auto atEnd = filter (kind, Scalar (0.0f), Scalar (c.heldAt), Scalar (1.0f / 0.7f), Scalar (0.0f));
            const auto& k = biquad (beyond).core();
            expectBitEqual (k, { biquad (atEnd).core().a0, biquad (atEnd).core().a1, biquad (atEnd).core().a2,
                                 biquad (atEnd).core().b1, biquad (atEnd).core().b2 });

            // Poles inside the unit circle: |b2| < 1 and |b1| < 1 - b2 (the stability triangle).
            EXPECT_LT (std::abs (k.b2), 1.0f) << c.rate << " " << c.freq;
            EXPECT_LT (std::abs (k.b1), 1.0f - k.b2) << c.rate << " " << c.freq;
        }
    }
}
