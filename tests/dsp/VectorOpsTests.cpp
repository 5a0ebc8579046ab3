#include "UniformNoise.h"
#include "FastMath.h"
#include "RealFft.h"
#include "VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using namespace qordsp;

namespace
{
    /** Distance from the exact value in units of the last place of the float nearest to it. */
    double ulpError (float actual, double exact)
    {
        const auto nearest = (float) exact;
        const auto ulp = (double) std::nextafter (std::fabs (nearest), std::numeric_limits<float>::infinity()) - std::fabs (nearest);
        return std::fabs ((double) actual - exact) / ulp;
    }

    std::vector<float> noise (std::size_t n, uint32_t seed) { return uniformNoise (n, seed, 2.0f); }

    // Lengths around the vector widths, so that every loop's remainder runs too.
    const int32_t lengths[] { 0, 1, 3, 4, 5, 8, 17, 32, 57, 64, 67 };
}

TEST (VectorOps, TanhIsWithinTwoUnitsInTheLastPlace)
{
    // Every 997th float from 0 to past saturation (both signs), and around the joins.
    std::vector<float> xs;
    for (auto bits = 0u; std::bit_cast<float> (bits) < 12.0f; bits += 997)
    {
        xs.push_back (std::bit_cast<float> (bits));
        xs.push_back (-std::bit_cast<float> (bits));
    }
    for (const float edge : { 0.625f, 10.0f })
        xs.insert (xs.end(), { std::nextafter (edge, 0.0f), edge, std::nextafter (edge, 20.0f) });

    std::vector<float> ys (xs.size());
    std::transform (xs.begin(), xs.end(), ys.begin(), [] (float x) { return fastmath::tanh (x); });

    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (const auto e = ulpError (ys[i], std::tanh ((double) xs[i])); e > worst)
            worst = e, worstAt = xs[i];
    EXPECT_LE (worst, 2.0) << "at " << worstAt;

    EXPECT_EQ (fastmath::tanh (50.0f), 1.0f);
    EXPECT_EQ (fastmath::tanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::signbit (fastmath::tanh (-0.0f)));
    EXPECT_TRUE (std::isnan (fastmath::tanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (VectorOps, ElementWiseOperationsMatchTheirScalarDefinitions)
{
    for (const auto n : lengths)
    {
        const auto a = noise ((std::size_t) n, 1), b = noise ((std::size_t) n, 2), c = noise ((std::size_t) n, 3);
        std::vector<float> added (b), scaled ((std::size_t) n), weighted ((std::size_t) n), copied ((std::size_t) n, 9.0f), zeroed (copied);

        vec::add (a.data(), added.data(), n);
        vec::multiply (a.data(), 0.3f, scaled.data(), n);
        vec::copy (a.data(), copied.data(), n);
        vec::zero (zeroed.data(), n);

        const float* sources[] { a.data(), b.data(), c.data(), b.data() };
        const float weights[] { 0.3f, -1.7f, 0.01f, 2.5f };
        vec::weightedSum (sources, weights, 4, weighted.data(), n);

        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            EXPECT_EQ (added[i], b[i] + a[i]);
            EXPECT_EQ (scaled[i], a[i] * 0.3f);
            EXPECT_EQ (copied[i], a[i]);
            EXPECT_EQ (zeroed[i], 0.0f);

            float inOrder = 0.0f; // a FIR's sum: exactly reproduced
            for (std::size_t k = 0; k < 4; ++k)
                inOrder += weights[k] * sources[k][i];
            EXPECT_EQ (weighted[i], inOrder);
        }

        double exactDot = 0.0;
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
            exactDot += (double) a[i] * b[i];
        EXPECT_NEAR (vec::dot (a.data(), b.data(), n), exactDot, 1e-5) << n;
    }
}

TEST (VectorOps, PackedSpectrumProductsAndLayout)
{
    // Slot 0 holds two real bins (DC, Nyquist) that multiply on their own; the others are complex.
    const auto expectedProduct = [] (const std::vector<float>* s, std::size_t i, bool imaginary) {
        const auto [xr, xi, hr, hi] = std::array { s[0][i], s[1][i], s[2][i], s[3][i] };
        if (i == 0)
            return imaginary ? (double) xi * hi : (double) xr * hr;
        const auto p = std::complex<double> (xr, xi) * std::complex<double> (hr, hi);
        return imaginary ? p.imag() : p.real();
    };

    for (const int32_t slots : { 8, 16, 24, 64 })
    {
        std::vector<float> parts[4];
        for (uint32_t p = 0; p < 4; ++p)
            parts[p] = noise ((std::size_t) slots, 4 + p);
        const vec::ConstSplitComplex x (parts[0].data(), parts[1].data()), h (parts[2].data(), parts[3].data());

        std::vector<float> pr ((std::size_t) slots), pi ((std::size_t) slots);
        vec::multiplySpectra (x, h, { pr.data(), pi.data() }, slots);

        // Three pairs summed: x × h + h × x + x × x.
        const vec::ConstSplitComplex xs[] { x, h, x }, hs[] { h, x, x };
        std::vector<float> sr ((std::size_t) slots), si ((std::size_t) slots);
        vec::sumOfSpectrumProducts (xs, hs, 3, { sr.data(), si.data() }, slots);
        const std::vector<float> squareParts[4] { parts[0], parts[1], parts[0], parts[1] };

        for (std::size_t i = 0; i < (std::size_t) slots; ++i)
        {
            for (const bool imaginary : { false, true })
            {
                const auto product = expectedProduct (parts, i, imaginary);
                EXPECT_NEAR ((imaginary ? pi : pr)[i], product, 1e-6) << slots << ", slot " << i;
                EXPECT_NEAR ((imaginary ? si : sr)[i], 2.0 * product + expectedProduct (squareParts, i, imaginary), 1e-5) << slots << ", slot " << i;
            }
        }

        // FFTW's layout: slots + 1 interleaved bins, the first and last real.
        std::vector<float> interleaved ((std::size_t) (2 * slots + 2), 7.0f), re ((std::size_t) slots), im ((std::size_t) slots);
        vec::unpackSpectrum (x, interleaved.data(), slots);
        EXPECT_EQ (interleaved[0], parts[0][0]);
        EXPECT_EQ (interleaved[1], 0.0f);
        EXPECT_EQ (interleaved[2 * (std::size_t) slots], parts[1][0]);
        EXPECT_EQ (interleaved[2 * (std::size_t) slots + 1], 0.0f);
        for (std::size_t i = 1; i < (std::size_t) slots; ++i)
        {
            EXPECT_EQ (interleaved[2 * i], parts[0][i]);
            EXPECT_EQ (interleaved[2 * i + 1], parts[1][i]);
        }
        vec::packSpectrum (interleaved.data(), { re.data(), im.data() }, slots);
        EXPECT_EQ (re, parts[0]);
        EXPECT_EQ (im, parts[1]);
    }
}

TEST (RealFft, FindsACosineInItsBinAndInvertsUnscaled)
{
    for (const int32_t size : { 32, 48, 256, 1024 })
    {
        RealFft fft (size);
        ASSERT_EQ (fft.slots(), size / 2);
        AlignedArray<float> x ((std::size_t) size), back ((std::size_t) size), re ((std::size_t) fft.slots()), im ((std::size_t) fft.slots());

        // A cosine in bin 5 plus a DC offset of 0.25 and a Nyquist component of 0.5.
        const int32_t bin = 5;
        for (int32_t t = 0; t < size; ++t)
            x[(std::size_t) t] = (float) (std::cos (2.0 * std::numbers::pi * bin * t / size) + 0.25 + (t % 2 == 0 ? 0.5 : -0.5));

        fft.forward (x.data(), { re.data(), im.data() });
        EXPECT_NEAR (re[0], 0.25 * size, 1e-4 * size);
        EXPECT_NEAR (im[0], 0.5 * size, 1e-4 * size);
        for (int32_t k = 1; k < fft.slots(); ++k)
        {
            EXPECT_NEAR (re[(std::size_t) k], k == bin ? size / 2.0 : 0.0, 1e-4 * size) << size << ", bin " << k;
            EXPECT_NEAR (im[(std::size_t) k], 0.0, 1e-4 * size) << size << ", bin " << k;
        }

        fft.inverse ({ re.data(), im.data() }, back.data());
        for (int32_t t = 0; t < size; ++t)
            EXPECT_NEAR (back[(std::size_t) t], (float) size * x[(std::size_t) t], 1e-4 * size);
    }
}

TEST (RealFft, MeasuredPlansGiveTheSameTransforms)
{
    RealFft fft (2048);
    AlignedArray<float> x (2048), before (2048), after (2048);
    for (std::size_t t = 0; t < x.size(); ++t)
        x[t] = std::sin (0.37f * (float) t) + 0.1f * (float) (t % 7);

    fft.forward (x.data(), { before.data(), before.data() + 1024 });
    measureTransforms();
    fft.forward (x.data(), { after.data(), after.data() + 1024 });

    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_NEAR (after[k], before[k], 2e-6 * 2048) << k;
}

TEST (RealFft, AStoppedMeasurementLeavesItsSizeEstimatedAndTheTransformsRight)
{
    // A size no other test makes, whose measurement takes FFTW a second or more here:
    // the stop below lands in the middle of it (or, on a machine much faster, before it).
    constexpr int32_t size = 3 * 16384;
    RealFft fft (size);
    AlignedArray<float> x (size), spectrum (size), back (size);
    for (std::size_t t = 0; t < x.size(); ++t)
        x[t] = std::sin (0.37f * (float) t) + 0.1f * (float) (t % 7);

    TransformMeasurementStop stop;
    std::thread measuring ([&stop] { measureTransforms ({}, &stop); });
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    stop.request();
    measuring.join();

    EXPECT_FALSE (allTransformsMeasured());

    fft.forward (x.data(), { spectrum.data(), spectrum.data() + size / 2 });
    fft.inverse ({ spectrum.data(), spectrum.data() + size / 2 }, back.data());
    for (std::size_t t = 0; t < x.size(); ++t)
        ASSERT_NEAR (back[t], (float) size * x[t], 1e-3 * size) << t;

    TransformMeasurementStop requestedFirst;
    requestedFirst.request();
    measureTransforms ({}, &requestedFirst); // returns before measuring anything
    EXPECT_FALSE (allTransformsMeasured());
}

TEST (RealFft, ANewSizeInterruptsAMeasurementRatherThanWaitForIt)
{
    // Sizes no other test makes: the large one takes FFTW a second or more to measure,
    // the small one is measured as it is made, so only the large one can be left.
    RealFft large (5 * 8192);
    std::thread measuring ([] { measureTransforms(); });
    std::this_thread::sleep_for (std::chrono::milliseconds (50));

    RealFft small (44);
    measuring.join();
    EXPECT_FALSE (allTransformsMeasured());

    AlignedArray<float> x (44), spectrum (44), back (44);
    for (std::size_t t = 0; t < x.size(); ++t)
        x[t] = std::cos (0.5f * (float) t);

    small.forward (x.data(), { spectrum.data(), spectrum.data() + 22 });
    small.inverse ({ spectrum.data(), spectrum.data() + 22 }, back.data());
    for (std::size_t t = 0; t < x.size(); ++t)
        EXPECT_NEAR (back[t], 44.0f * x[t], 1e-3f) << t;
}
