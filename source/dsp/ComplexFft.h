#pragma once

#include "VectorOps.h"

#include <cstdint>

namespace qordsp
{

struct FftwPlanPair;

/** A complex FFT of one size, done by FFTW in single precision on split arrays. Two
    real signals go through it as one, the second as the imaginary part: a stereo pair
    convolved with one real response needs half the transforms of two real FFTs, and
    FFTW's complex transforms are vectorised where its small real ones are not. The
    plans are shared and measured as RealFft's are. Neither direction scales: inverse
    (forward (x)) is size × x. forward and inverse allocate nothing and take no lock. */
class ComplexFft
{
public:
    explicit ComplexFft (int32_t size);

    int32_t size() const noexcept { return length; }

    /** Every bin has a slot of its own. */
    int32_t slots() const noexcept { return length; }

    /** re, im: size samples each, aligned to sampleAlignment. */
    void forward (const float* re, const float* im, vec::SplitComplex spectrum) noexcept;

    /** re, im: size samples each, aligned to sampleAlignment. The spectrum is kept. */
    void inverse (vec::ConstSplitComplex spectrum, float* re, float* im) noexcept;

private:
    int32_t length;
    FftwPlanPair& plans;
};

} // namespace qordsp
