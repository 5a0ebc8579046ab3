#include "FastMath.h"
#include "RealFft.h"
#include "VectorOps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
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

    std::vector<float> noise (std::size_t n, uint32_t seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> u (-2.0f, 2.0f);
        std::vector<float> v (n);
        for (auto& s : v)
            s = u (rng);
        return v;
    }

    // Lengths around the vector widths, so that every loop's remainder runs too.
    const int32_t lengths[] { 0, 1, 3, 4, 5, 8, 17, 64, 67 };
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
    vec::tanh (xs.data(), ys.data(), (int32_t) xs.size());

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
        std::vector<float> added (b), scaled ((std::size_t) n), accumulated (c), copied ((std::size_t) n, 9.0f), zeroed (copied);

        vec::add (a.data(), added.data(), n);
        vec::multiply (a.data(), 0.3f, scaled.data(), n);
        vec::multiplyAdd (a.data(), 0.3f, accumulated.data(), n);
        vec::copy (a.data(), copied.data(), n);
        vec::zero (zeroed.data(), n);

        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            EXPECT_EQ (added[i], b[i] + a[i]);
            EXPECT_EQ (scaled[i], a[i] * 0.3f);
            EXPECT_EQ (accumulated[i], c[i] + a[i] * 0.3f);
            EXPECT_EQ (copied[i], a[i]);
            EXPECT_EQ (zeroed[i], 0.0f);
        }

        double exactDot = 0.0;
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
            exactDot += (double) a[i] * b[i];
        EXPECT_NEAR (vec::dot (a.data(), b.data(), n), exactDot, 1e-5) << n;
    }
}

TEST (VectorOps, ComplexProductsOfSplitArraysAndTheInterleavedLayout)
{
    for (const auto n : lengths)
    {
        const auto xr = noise ((std::size_t) n, 4), xi = noise ((std::size_t) n, 5), hr = noise ((std::size_t) n, 6), hi = noise ((std::size_t) n, 7);
        std::vector<float> pr ((std::size_t) n), pi ((std::size_t) n), ar (xr), ai (hr);

        vec::complexMultiply ({ xr.data(), xi.data() }, { hr.data(), hi.data() }, { pr.data(), pi.data() }, n);
        vec::complexMultiplyAccumulate ({ xr.data(), xi.data() }, { hr.data(), hi.data() }, { ar.data(), ai.data() }, n);

        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            const auto p = std::complex<double> (xr[i], xi[i]) * std::complex<double> (hr[i], hi[i]);
            EXPECT_NEAR (pr[i], p.real(), 1e-6);
            EXPECT_NEAR (pi[i], p.imag(), 1e-6);
            EXPECT_NEAR (ar[i], xr[i] + p.real(), 1e-6);
            EXPECT_NEAR (ai[i], hr[i] + p.imag(), 1e-6);
        }

        std::vector<float> interleaved ((std::size_t) (2 * n)), re ((std::size_t) n), im ((std::size_t) n);
        vec::interleave ({ xr.data(), xi.data() }, interleaved.data(), n);
        for (std::size_t i = 0; i < (std::size_t) n; ++i)
        {
            EXPECT_EQ (interleaved[2 * i], xr[i]);
            EXPECT_EQ (interleaved[2 * i + 1], xi[i]);
        }
        vec::deinterleave (interleaved.data(), { re.data(), im.data() }, n);
        EXPECT_EQ (re, xr);
        EXPECT_EQ (im, xi);
    }
}

TEST (RealFft, FindsACosineInItsBinAndInvertsUnscaled)
{
    for (const int32_t size : { 32, 48, 256, 1024 })
    {
        RealFft fft (size);
        ASSERT_EQ (fft.bins(), size / 2 + 1);
        AlignedArray<float> x ((std::size_t) size), back ((std::size_t) size), re ((std::size_t) fft.bins()), im ((std::size_t) fft.bins());
        const int32_t bin = 5;
        for (int32_t t = 0; t < size; ++t)
            x[(std::size_t) t] = (float) std::cos (2.0 * std::numbers::pi * bin * t / size);

        fft.forward (x.data(), { re.data(), im.data() });
        for (int32_t k = 0; k < fft.bins(); ++k)
        {
            EXPECT_NEAR (re[(std::size_t) k], k == bin ? size / 2.0 : 0.0, 1e-4 * size) << size << ", bin " << k;
            EXPECT_NEAR (im[(std::size_t) k], 0.0, 1e-4 * size) << size << ", bin " << k;
        }

        fft.inverse ({ re.data(), im.data() }, back.data());
        for (int32_t t = 0; t < size; ++t)
            EXPECT_NEAR (back[(std::size_t) t], (float) size * x[(std::size_t) t], 1e-4 * size);
    }
}
