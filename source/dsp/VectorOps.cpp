#include "VectorOps.h"
#include "FastMath.h"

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

void multiplyAdd (const float* __restrict src, float gain, float* __restrict dst, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i] * gain;
}

void multiply (const float* __restrict src, float gain, float* __restrict dst, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * gain;
}

void complexMultiply (ConstSplitComplex x, ConstSplitComplex h, SplitComplex acc, int32_t n) noexcept
{
    const float* __restrict xr = x.re;
    const float* __restrict xi = x.im;
    const float* __restrict hr = h.re;
    const float* __restrict hi = h.im;
    float* __restrict ar = acc.re;
    float* __restrict ai = acc.im;

    for (int32_t i = 0; i < n; ++i)
    {
        ar[i] = xr[i] * hr[i] - xi[i] * hi[i];
        ai[i] = xr[i] * hi[i] + xi[i] * hr[i];
    }
}

void complexMultiplyAccumulate (ConstSplitComplex x, ConstSplitComplex h, SplitComplex acc, int32_t n) noexcept
{
    const float* __restrict xr = x.re;
    const float* __restrict xi = x.im;
    const float* __restrict hr = h.re;
    const float* __restrict hi = h.im;
    float* __restrict ar = acc.re;
    float* __restrict ai = acc.im;

    for (int32_t i = 0; i < n; ++i)
    {
        ar[i] += xr[i] * hr[i] - xi[i] * hi[i];
        ai[i] += xr[i] * hi[i] + xi[i] * hr[i];
    }
}

void deinterleave (const float* __restrict interleaved, SplitComplex dst, int32_t n) noexcept
{
    float* __restrict re = dst.re;
    float* __restrict im = dst.im;

    for (int32_t i = 0; i < n; ++i)
    {
        re[i] = interleaved[2 * i];
        im[i] = interleaved[2 * i + 1];
    }
}

void interleave (ConstSplitComplex src, float* __restrict interleaved, int32_t n) noexcept
{
    const float* __restrict re = src.re;
    const float* __restrict im = src.im;

    for (int32_t i = 0; i < n; ++i)
    {
        interleaved[2 * i] = re[i];
        interleaved[2 * i + 1] = im[i];
    }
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

void tanh (const float* __restrict src, float* __restrict dst, int32_t n) noexcept
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = fastmath::tanh (src[i]);
}

} // namespace qordsp::vec
