#pragma once

#include <cstdint>

namespace qordsp::vec
{

/** The element-wise operations the convolution and dynamics nodes are built from.
    Plain loops over restrict-qualified arrays that the compiler turns into vector
    code for whatever instruction set the build targets. Apart from dot, none of them
    reorders arithmetic, so each result is exactly what the scalar loop computes.
    What a call writes never overlaps what it reads (inputs may overlap each other). */

void copy (const float* src, float* dst, int32_t n) noexcept;
void zero (float* dst, int32_t n) noexcept;

/** dst += src */
void add (const float* src, float* dst, int32_t n) noexcept;

/** dst = src × gain */
void multiply (const float* src, float gain, float* dst, int32_t n) noexcept;

/** out[i] = Σ weights[k] × sources[k][i] over count arrays, each output summed from 0
    in order of k (as a direct-form FIR sums its taps), several outputs at a time. */
void weightedSum (const float* const* sources, const float* weights, int32_t count, float* out, int32_t n) noexcept;

/** Spectra of real signals of even length N in packed split form: N / 2 slots, slot
    k (0 < k < N / 2) holding bin k's real and imaginary parts in two separate arrays,
    slot 0 holding the two purely real bins, DC in re and Nyquist in im. Split arrays
    let the products vectorise without shuffles; packing makes the slot count a
    multiple of spectrumLanes for the FFT sizes in use. */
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

constexpr int32_t spectrumLanes = 8;

/** out = x × h, slot by slot (slot 0's parts each times its own). */
void multiplySpectra (ConstSplitComplex x, ConstSplitComplex h, SplitComplex out, int32_t slots) noexcept;

/** out = Σ x[k] × h[k] over count pairs, summed in order of k. Every array holds slots
    rounded up to a multiple of spectrumLanes: the slots past the last are computed too. */
void sumOfSpectrumProducts (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count, SplitComplex out, int32_t slots) noexcept;

/** The same for spectra whose every slot is a complex bin (ComplexFft's). */
void multiplyComplex (ConstSplitComplex x, ConstSplitComplex h, SplitComplex out, int32_t slots) noexcept;
void sumOfComplexProducts (const ConstSplitComplex* x, const ConstSplitComplex* h, int32_t count, SplitComplex out, int32_t slots) noexcept;

/** Between FFTW's real-transform layout (slots + 1 interleaved complex bins) and the packed split form. */
void packSpectrum (const float* interleaved, SplitComplex dst, int32_t slots) noexcept;
void unpackSpectrum (ConstSplitComplex src, float* interleaved, int32_t slots) noexcept;

/** Σ a[i] × b[i] over eight running partial sums (a fixed order, so the same inputs
    always give the same result; not the order of a left-to-right sum). */
float dot (const float* a, const float* b, int32_t n) noexcept;

} // namespace qordsp::vec
