/*
 * Tests the dynamics stage QorIPPDynamics and the Blackman lowpass design. runDynamics drives the
 * stage block by block from a vector and collects channel 0's output; it reads the mix through a
 * pointer that is rewritten before each block. sine builds test tones, and magnitudeAt measures a
 * single DFT bin. The tests check the FIR taps against an independent long-double evaluation and
 * the waveshaping curve bit for bit against its scalar formula. They also check the dry path's
 * delay, the curve's asymmetry and harmonics, and agreement with reference::LiteralDynamics across
 * block sizes, mix changes and channels.
 */
#include "Dynamics.h"
#include "FirDesign.h"
#include "LiteralDynamics.h"
#include "Settings.h"
#include "TestNodes.h"
#include "Waveshaper.h"
#include "FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    constexpr double pi = std::numbers::pi;

    /** Runs the stage over x in blocks of the given length, the mix taking the value
        mixPerBlock (block index) before each block. */
    template <typename MixPerBlock>
    std::vector<float> runDynamics (const std::vector<float>& x, float drive, int32_t block, MixPerBlock mixPerBlock)
    {
        float mix = mixPerBlock (0);
        // The stage keeps &mix, so assigning mix before each processBlock sets the mix for that
        // block. Samples past the end of x read as zero.
        auto stage = QorIPPDynamics (signal ([&x] (uint32_t t) { return t < x.size() ? x[t] : 0.0f; }), drive, &mix);
        std::vector<float> y;
        for (uint32_t time = 0, b = 0; time < x.size(); time += (uint32_t) block, ++b)
        {
            mix = mixPerBlock (b);
            // The last block is cut to what is left: 2048 samples in blocks of 100 end with a
            // block of 48.
            const auto n = std::min (block, (int32_t) (x.size() - time));
            stage.processBlock (n, time);
            // Output is read from channel 0 only, so this helper suits single-channel inputs.
            y.insert (y.end(), stage.node (0)->outputSamples(), stage.node (0)->outputSamples() + n);
        }
        return y;
    }

    std::vector<float> runDynamics (const std::vector<float>& x, float mix, int32_t block = 64)
    {
        // The fixed-mix overload always uses a drive of 10.
        return runDynamics (x, 10.0f, block, [mix] (uint32_t) { return mix; });
    }

    std::vector<float> sine (std::size_t n, double cyclesPerSample, double amplitude)
    {
        std::vector<float> v (n);
        for (std::size_t t = 0; t < n; ++t)
            v[t] = (float) (amplitude * std::sin (2.0 * pi * cyclesPerSample * (double) t));
        return v;
    }

    /** Magnitude of the DFT of x at a frequency in cycles per sample. */
    double magnitudeAt (const std::vector<float>& x, double cyclesPerSample)
    {
        std::complex<double> sum;
        for (std::size_t t = 0; t < x.size(); ++t)
            sum += (double) x[t] * std::polar (1.0, -2.0 * pi * cyclesPerSample * (double) t);
        // Dividing by the length makes a sine of amplitude A that falls on a whole-cycle bin give
        // A/2.
        return std::abs (sum) / (double) x.size();
    }
}

TEST (BlackmanLowpass, IsTheWindowedSincWithUnitGainAtDc)
{
    const auto taps = blackmanLowpass (0.125, 64);
    ASSERT_EQ (taps.size(), 64u);

    // The definition evaluated independently, in long double.
    const long double alpha = -0.5L / (1.0L + std::cos (2.0L * std::numbers::pi_v<long double> / 63.0L));
    std::vector<long double> expected (64);
    long double sum = 0.0L;
    for (int k = 0; k < 64; ++k)
    {
        // t runs from -31.5 to 31.5, so the sinc's centre falls between taps 31 and 32 and the
        // division by pi*t never meets zero. The 0.25 pi factor is 2 pi times the 0.125
        // cycles-per-sample cutoff.
        const long double t = k - 31.5L, w = 2.0L * std::numbers::pi_v<long double> * k / 63.0L;
        const long double window = (alpha + 1.0L) / 2.0L - 0.5L * std::cos (w) - alpha / 2.0L * std::cos (2.0L * w);
        expected[(std::size_t) k] = std::sin (0.25L * std::numbers::pi_v<long double> * t) / (std::numbers::pi_v<long double> * t) * window;
        // Dividing each tap by this sum below gives unit gain at DC, which the total check
        // confirms.
        sum += expected[(std::size_t) k];
    }

    double total = 0.0;
    for (std::size_t k = 0; k < 64; ++k)
    {
        EXPECT_NEAR (taps[k], (double) (expected[k] / sum), 1e-15) << k;
        // Exact equality is required, so the design must produce mirror-image taps bit for bit.
        EXPECT_EQ (taps[k], taps[63 - k]) << "linear phase";
        total += taps[k];
    }
    EXPECT_NEAR (total, 1.0, 1e-15);

    // Half gain at the cutoff, and the images of zero-stuffing by 4 well down.
    const auto gain = [&taps] (double f) {
        std::complex<double> h;
        for (std::size_t k = 0; k < taps.size(); ++k)
            h += taps[k] * std::polar (1.0, -2.0 * pi * f * (double) k);
        return std::abs (h);
    };
    EXPECT_NEAR (gain (0.125), 0.5, 0.01);
    for (const double f : { 0.2, 0.25, 0.3, 0.375, 0.5 })
        EXPECT_LT (gain (f), 1e-3) << f;
}

TEST (QorIPPDynamics, TheCurveGivesItsFormulasBitsOnEveryProcessor)
{
    // Where the processor has wider vectors the curve runs on them; each lane must still
    // round every operation as the single-sample formula does.
    std::mt19937 rng (5);
    std::normal_distribution<float> gauss (0.0f, 0.3f);

    // The lengths include 1 and sizes that are not multiples of common vector widths, so any
    // leftover-sample path is compared too.
    for (const int32_t n : { 1, 7, 8, 33, 100, 1024 })
    {
        std::vector<float> u ((std::size_t) n);
        for (auto& s : u)
            s = gauss (rng);
        auto shaped = u;
        shapeAndMix (shaped.data(), n, 10.0f, 0.7f);

        for (std::size_t i = 0; i < u.size(); ++i)
        {
            const float v = u[i] * 10.0f;
            const float a = v * 0.4135f - fastmath::tanh (v) * 0.20716f;
            const float b = v * 0.1135f - std::fabs (v) * 0.07648f;
            // ASSERT_EQ needs identical floats, so this expression has to group every multiply and
            // add the way shapeAndMix does. The dry term is u*4 and the wet term is the curve of
            // 10u.
            const float expected = ((a + b) * 1.18f) * 0.7f + (u[i] * 4.0f) * (1.0f - 0.7f);
            ASSERT_EQ (shaped[i], expected) << n << " " << i;
        }
    }
}

TEST (QorIPPDynamics, DryPathIsTheInputDelayedByFifteenAndThreeQuarterSamples)
{
    // A constant settles to itself; a slow sine comes out 15.75 samples late.
    const auto constant = runDynamics (std::vector<float> (512, 0.3f), 0.0f);
    for (std::size_t t = 40; t < constant.size(); ++t)
        ASSERT_NEAR (constant[t], 0.3f, 1e-6f) << t;

    const double f = 0.005;
    const auto y = runDynamics (sine (2048, f, 0.5), 0.0f, 100);
    for (std::size_t t = 40; t < y.size(); ++t)
        ASSERT_NEAR (y[t], 0.5 * std::sin (2.0 * pi * f * ((double) t - 15.75)), 1e-5) << t;
}

TEST (QorIPPDynamics, FullMixShapesSmallConstantsAsymmetrically)
{
    struct Case { float c; double ratio; };
    for (const auto [c, ratio] : { Case { 0.01f, 0.72 }, Case { -0.01f, 1.17 } })
    {
        const auto y = runDynamics (std::vector<float> (512, c), 1.0f);
        // Traced for c = 0.01: v = 0.025, tanh(v) is about v, and the curve is about 1.18 × (0.527
        // − 0.20716 − 0.07648) × 0.025 ≈ 0.00718, a ratio of 0.72. For c = −0.01 the fabs term
        // adds instead of subtracting, giving 1.18 × 0.39632 × 0.025 ≈ 0.0117, a ratio of 1.17.
        const double v = 2.5 * c;
        const double curve = 1.18 * (0.527 * v - 0.20716 * std::tanh (v) - 0.07648 * std::fabs (v));
        EXPECT_NEAR (y.back(), curve, 1e-5 * std::fabs (c)) << c;
        EXPECT_NEAR (y.back() / c, ratio, 0.01) << c;
    }
}

TEST (QorIPPDynamics, FullMixAddsEvenHarmonicsTheDryPathHasNot)
{
    const double f = 64.0 / 8192.0; // whole cycles in the analysed window
    // The 1024 samples before the window let the stage settle. The analysed 8192 samples hold
    // exactly 64 cycles, so f, 2f and 3f fall on DFT bins without leakage.
    const auto x = sine (8192 + 1024, f, 0.5);
    const auto window = [] (std::vector<float> y) { return std::vector<float> (y.end() - 8192, y.end()); };

    const auto wet = window (runDynamics (x, 1.0f));
    const auto dry = window (runDynamics (x, 0.0f));

    const auto fundamental = magnitudeAt (wet, f);
    EXPECT_GT (magnitudeAt (wet, 2 * f), 1e-3 * fundamental);
    EXPECT_GT (magnitudeAt (wet, 3 * f), 1e-3 * fundamental);
    // The dry path is linear, so any second harmonic there can only come from rounding.
    EXPECT_LT (magnitudeAt (dry, 2 * f), 1e-6 * magnitudeAt (dry, f));
}

TEST (QorIPPDynamics, MatchesTheStepByStepStage)
{
    std::mt19937 rng (17);
    std::normal_distribution<float> gauss (0.0f, 0.4f);
    std::vector<float> x (6000);
    for (auto& s : x)
        s = gauss (rng);

    // built is the block size in the Settings when the stage is made; block is the length passed
    // to each processBlock.
    struct Case { int32_t built, block; float drive; std::vector<float> mixes; };
    const std::vector<Case> cases {
        { 64, 64, 10.0f, { 0.0f } },
        { 64, 64, 10.0f, { 1.0f } },
        { 64, 1, 10.0f, { 0.3f, 0.9f } },
        { 100, 100, 10.0f, { 0.0f, 0.5f, 1.0f, 1.5f } }, // the mix changes from block to block
        { 512, 441, 2.0f, { 0.7f } },
        { 16, 1000, 10.0f, { 0.25f, 1.0f } },             // blocks longer than the scratch
    };

    for (const auto& c : cases)
    {
        Settings context;
        context.setBlockSize (c.built);
        const SettingsScope scope (context);
        // Mixes cycle by block index. With blocks of 1, for example, 0.3 and 0.9 alternate sample
        // by sample.
        const auto mixAt = [&c] (uint32_t b) { return c.mixes[b % c.mixes.size()]; };

        const auto fast = runDynamics (x, c.drive, c.block, mixAt);

        reference::LiteralDynamics literal (c.drive);
        std::vector<float> expected (x.size());
        for (std::size_t at = 0, b = 0; at < x.size(); at += (std::size_t) c.block, ++b)
            literal.process (x.data() + at, expected.data() + at, (int32_t) std::min ((std::size_t) c.block, x.size() - at), mixAt ((uint32_t) b));

        // The polyphase filters sum the same products in the same order as the full
        // ones, so only tanh differs (by at most two units in the last place): relative
        // to the signal's peak the two stay far inside 1e-5.
        float peak = 0.0f;
        for (const auto e : expected)
            peak = std::max (peak, std::fabs (e));
        const auto what = "built " + std::to_string (c.built) + ", blocks of " + std::to_string (c.block);
        for (std::size_t t = 0; t < x.size(); ++t)
            ASSERT_NEAR (fast[t], expected[t], 1e-5f * peak) << what << ", sample " << t;
    }
}

TEST (QorIPPDynamics, EachChannelHasItsOwnFilters)
{
    const auto left = sine (1000, 0.01, 0.8), right = sine (1000, 0.037, 0.3);
    float mix = 0.6f;
    // The two channels carry different tones and amplitudes. Any state shared between them would
    // then show up as a mismatch against two independent reference stages.
    auto stage = QorIPPDynamics (channels ({ signal ([&] (uint32_t t) { return left[t]; }), signal ([&] (uint32_t t) { return right[t]; }) }), 10.0f, &mix);
    ASSERT_EQ (stage.numChannels(), 2u);

    std::vector<float> out[2];
    std::vector<float> expected[2] { std::vector<float> (1000), std::vector<float> (1000) };
    for (uint32_t time = 0; time < 1000; time += 100)
    {
        stage.processBlock (100, time);
        for (int c = 0; c < 2; ++c)
            out[c].insert (out[c].end(), stage.node ((uint32_t) c)->outputSamples(), stage.node ((uint32_t) c)->outputSamples() + 100);
    }

    reference::LiteralDynamics literalLeft (10.0f), literalRight (10.0f);
    // The mix stays 0.6 throughout, so each reference can run the whole signal in one call.
    literalLeft.process (left.data(), expected[0].data(), 1000, mix);
    literalRight.process (right.data(), expected[1].data(), 1000, mix);
    for (int c = 0; c < 2; ++c)
        for (std::size_t t = 0; t < 1000; ++t)
            ASSERT_NEAR (out[c][t], expected[c][t], 1e-5f) << c << ", " << t;
}
