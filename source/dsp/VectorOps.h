#pragma once

#include <cstdint>

namespace qordsp::vec
{

/** The element-wise operations the convolution and dynamics nodes are built from.
    Plain loops over restrict-qualified arrays that the compiler turns into vector
    code for whatever instruction set the build targets. Apart from dot, none of them
    reorders arithmetic, so each result is exactly what the scalar loop computes.
    Arrays of one call never overlap. */

void copy (const float* src, float* dst, int32_t n) noexcept;
void zero (float* dst, int32_t n) noexcept;

/** dst += src */
void add (const float* src, float* dst, int32_t n) noexcept;

/** dst += src × gain */
void multiplyAdd (const float* src, float gain, float* dst, int32_t n) noexcept;

/** dst = src × gain */
void multiply (const float* src, float gain, float* dst, int32_t n) noexcept;

/** Spectra are kept split (real and imaginary parts in separate arrays) so that the
    complex products below vectorise without shuffles. */
struct SplitComplex
{
    float* re;
    float* im;
};

struct ConstSplitComplex
{
    const float* re;
    const float* im;

    ConstSplitComplex (const float* r, const float* i) noexcept : re (r), im (i) {}
    ConstSplitComplex (SplitComplex s) noexcept : re (s.re), im (s.im) {}
};

/** acc = x × h over n bins. */
void complexMultiply (ConstSplitComplex x, ConstSplitComplex h, SplitComplex acc, int32_t n) noexcept;

/** acc += x × h over n bins. */
void complexMultiplyAccumulate (ConstSplitComplex x, ConstSplitComplex h, SplitComplex acc, int32_t n) noexcept;

/** Between FFTW's interleaved complex layout (re, im, re, im, …) and split arrays. */
void deinterleave (const float* interleaved, SplitComplex dst, int32_t n) noexcept;
void interleave (ConstSplitComplex src, float* interleaved, int32_t n) noexcept;

/** Σ a[i] × b[i] over eight running partial sums (a fixed order, so the same inputs
    always give the same result; not the order of a left-to-right sum). */
float dot (const float* a, const float* b, int32_t n) noexcept;

/** dst = tanh (src), within two units in the last place of single precision. */
void tanh (const float* src, float* dst, int32_t n) noexcept;

} // namespace qordsp::vec
