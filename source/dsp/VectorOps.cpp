#include "VectorOps.h"
#include "CpuFeatures.h"

#include <cstring>

namespace qordsp::vec
{

void copy (const float* src, float* dst, int32_t n) noexcept
{
    if (n > 0)
        std::memcpy (dst, src, (std::size_t) n * sizeof (float));
}

void zero (float* dst, int32_t n) noexcept
{
    if (n > 0)
        std::memset (dst, 0, (std::size_t) n * sizeof (float));
}

void add (const float* __restrict src, float* __restrict dst, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i];
}

void multiply (const float* __restrict src, float gain, float* __restrict dst, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * gain;
}

namespace
{
    /** Sums registers × width outputs from position i on, each group in registers across
        all the weights; returns where it stopped. Each output adds its products in the
        weights' order, whatever the grouping. */
    template <int32_t width, int32_t registers>
    [[gnu::always_inline]] inline int32_t weightedSumGroups (const float* const* sources, const float* weights, int32_t count,
                                                             float* __restrict out, int32_t i, int32_t n) noexcept
    {
        typedef float Vector __attribute__ ((vector_size (width * sizeof (float))));
        constexpr int32_t lanes = registers * width;

        for (; i + lanes <= n; i += lanes)
        {
            Vector acc[registers] {};

            for (int32_t k = 0; k < count; ++k)
            {
                const float w = weights[k];

                for (int32_t r = 0; r < registers; ++r)
                {
                    Vector src;
                    std::memcpy (&src, sources[k] + i + r * width, sizeof (src));
                    acc[r] += w * src;
                }
            }

            std::memcpy (out + i, acc, sizeof (acc));
        }

        return i;
    }

    /** Eight registers of sums hide the adds' latency (each waits on the one before it).
        What is left of a block, all of a short one, goes four, two, then one register at
        a time, so blocks of 16 or 32 samples are not left waiting on one register's
        chain; then one sample at a time. */
    template <int32_t width>
    [[gnu::always_inline]] inline void weightedSumKernel (const float* const* sources, const float* weights, int32_t count,
                                                          float* __restrict out, int32_t n) noexcept
    {
        auto i = weightedSumGroups<width, 8> (sources, weights, count, out, 0, n);
        i = weightedSumGroups<width, 4> (sources, weights, count, out, i, n);
        i = weightedSumGroups<width, 2> (sources, weights, count, out, i, n);
        i = weightedSumGroups<width, 1> (sources, weights, count, out, i, n);

        for (; i < n; ++i)
        {
            float acc = 0.0f;
            for (int32_t k = 0; k < count; ++k)
                acc += weights[k] * sources[k][i];
            out[i] = acc;
        }
    }

#if QORDSP_HAS_AVX2_TWINS
    QORDSP_AVX2_TWIN void weightedSumAvx2 (const float* const* sources, const float* weights, int32_t count,
                                           float* __restrict out, int32_t n) noexcept
    {
        weightedSumKernel<8> (sources, weights, count, out, n);
    }
#endif
}

void weightedSum (const float* const* sources, const float* weights, int32_t count, float* __restrict out, int32_t n) noexcept
{
#if QORDSP_HAS_AVX2_TWINS
    if (cpu::hasAvx2())
        return weightedSumAvx2 (sources, weights, count, out, n);
#endif
    weightedSumKernel<4> (sources, weights, count, out, n);
}

namespace
{
    // GCC trusts restrict only on parameters, so the spectrum entry points hand their
    // arrays to these. Slot 0 comes out as a complex product; the callers correct it.

    void multiplyParts (const float* __restrict xr, const float* __restrict xi, const float* __restrict hr, const float* __restrict hi,
                        float* __restrict outRe, float* __restrict outIm, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
        {
            outRe[i] = xr[i] * hr[i] - xi[i] * hi[i];
            outIm[i] = xr[i] * hi[i] + xi[i] * hr[i];
        }
    }

    /** Sums groups × spectrumLanes slots from b on, all in registers across all the
        pairs; returns where it stopped. Each slot adds its products in the pairs' order,
        whatever the grouping. */
    template <int32_t groups>
    [[gnu::always_inline]] inline int32_t sumOfProductGroups (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count,
                                                              float* __restrict outRe, float* __restrict outIm, int32_t b, int32_t n) noexcept
    {
        // Aligned to a float only: GCC moves these with plain vector loads and stores.
        typedef float Group __attribute__ ((vector_size (spectrumLanes * sizeof (float)), aligned (sizeof (float))));

        for (; b + groups * spectrumLanes <= n; b += groups * spectrumLanes)
        {
            Group re[groups], im[groups];

#pragma GCC unroll 4
            for (int32_t g = 0; g < groups; ++g)
                re[g] = im[g] = Group {};

            for (int32_t k = 0; k < count; ++k)
            {
#pragma GCC unroll 4
                for (int32_t g = 0; g < groups; ++g)
                {
                    const auto i = b + g * spectrumLanes;
                    const auto xr = *reinterpret_cast<const Group*> (x[k].re + i);
                    const auto xi = *reinterpret_cast<const Group*> (x[k].im + i);
                    const auto hr = *reinterpret_cast<const Group*> (h[k].re + i);
                    const auto hi = *reinterpret_cast<const Group*> (h[k].im + i);
                    re[g] += xr * hr - xi * hi;
                    im[g] += xr * hi + xi * hr;
                }
            }

#pragma GCC unroll 4
            for (int32_t g = 0; g < groups; ++g)
            {
                *reinterpret_cast<Group*> (outRe + b + g * spectrumLanes) = re[g];
                *reinterpret_cast<Group*> (outIm + b + g * spectrumLanes) = im[g];
            }
        }

        return b;
    }

    /** Four groups of slots side by side: the sums of one wait on each other's adds pair
        after pair, and a level's spectra outgrow the first-level cache, so each pass over
        the pairs should carry as many slots as the registers hold. */
    [[gnu::always_inline]] inline void sumOfProductPartsKernel (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count,
                                                                float* __restrict outRe, float* __restrict outIm, int32_t n) noexcept
    {
        // The last group may run past n into the arrays' padding (12 slots of a 24-point
        // transform fill one and a half).
        const auto wholeGroups = (n + spectrumLanes - 1) / spectrumLanes * spectrumLanes;
        auto b = sumOfProductGroups<4> (x, h, count, outRe, outIm, 0, n);
        b = sumOfProductGroups<2> (x, h, count, outRe, outIm, b, n);
        sumOfProductGroups<1> (x, h, count, outRe, outIm, b, wholeGroups);
    }

#if QORDSP_HAS_AVX2_TWINS
    // A group of slots fills one AVX register instead of two: the same products and
    // sums in the same order, so the same results to the bit.
    QORDSP_AVX2_TWIN void sumOfProductPartsAvx2 (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count,
                                                 float* __restrict outRe, float* __restrict outIm, int32_t n) noexcept
    {
        sumOfProductPartsKernel (x, h, count, outRe, outIm, n);
    }
#endif

    void sumOfProductParts (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count,
                            float* __restrict outRe, float* __restrict outIm, int32_t n) noexcept
    {
#if QORDSP_HAS_AVX2_TWINS
        if (cpu::hasAvx2())
            return sumOfProductPartsAvx2 (x, h, count, outRe, outIm, n);
#endif
        sumOfProductPartsKernel (x, h, count, outRe, outIm, n);
    }

    void packParts (const float* __restrict interleaved, float* __restrict re, float* __restrict im, int32_t slots) noexcept
    {
        for (int32_t i = 1; i < slots; ++i)
        {
            re[i] = interleaved[2 * i];
            im[i] = interleaved[2 * i + 1];
        }

        re[0] = interleaved[0];
        im[0] = interleaved[2 * slots];
    }

    void unpackParts (const float* __restrict re, const float* __restrict im, float* __restrict interleaved, int32_t slots) noexcept
    {
        for (int32_t i = 1; i < slots; ++i)
        {
            interleaved[2 * i] = re[i];
            interleaved[2 * i + 1] = im[i];
        }

        interleaved[0] = re[0];
        interleaved[1] = 0.0f;
        interleaved[2 * slots] = im[0];
        interleaved[2 * slots + 1] = 0.0f;
    }
}

void multiplySpectra (ConstSplitComplex x, ConstSplitComplex h, SplitComplex out, int32_t slots) noexcept
{
    multiplyParts (x.re, x.im, h.re, h.im, out.re, out.im, slots);
    out.re[0] = x.re[0] * h.re[0];
    out.im[0] = x.im[0] * h.im[0];
}

void multiplyComplex (ConstSplitComplex x, ConstSplitComplex h, SplitComplex out, int32_t slots) noexcept
{
    multiplyParts (x.re, x.im, h.re, h.im, out.re, out.im, slots);
}

void sumOfComplexProducts (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count, SplitComplex out, int32_t slots) noexcept
{
    sumOfProductParts (x, h, count, out.re, out.im, slots);
}

void sumOfSpectrumProducts (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count, SplitComplex out, int32_t slots) noexcept
{
    sumOfProductParts (x, h, count, out.re, out.im, slots);

    float dc = 0.0f, nyquist = 0.0f;
    for (int32_t k = 0; k < count; ++k)
    {
        dc += x[k].re[0] * h[k].re[0];
        nyquist += x[k].im[0] * h[k].im[0];
    }

    out.re[0] = dc;
    out.im[0] = nyquist;
}

void packSpectrum (const float* interleaved, SplitComplex dst, int32_t slots) noexcept
{
    packParts (interleaved, dst.re, dst.im, slots);
}

void unpackSpectrum (ConstSplitComplex src, float* interleaved, int32_t slots) noexcept
{
    unpackParts (src.re, src.im, interleaved, slots);
}

float dot (const float* __restrict a, const float* __restrict b, int32_t n) noexcept
{
    constexpr int32_t lanes = 8;
    float partial[lanes] {};
    int32_t i = 0;

    for (; i + lanes <= n; i += lanes)
        for (int32_t j = 0; j < lanes; ++j)
            partial[j] += a[i + j] * b[i + j];

    for (int32_t j = 0; i < n; ++i, ++j)
        partial[j] += a[i] * b[i];

    return ((partial[0] + partial[4]) + (partial[1] + partial[5])) + ((partial[2] + partial[6]) + (partial[3] + partial[7]));
}


} // namespace qordsp::vec
