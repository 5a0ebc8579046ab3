#pragma once

#include "AlignedMemory.h"
#include "VectorOps.h"

#include <cstdint>

namespace qordsp
{

struct FftwPlanPair;

/** A real FFT of one even size, done by FFTW in single precision, with spectra in
    the packed split form of vec (size / 2 slots). The plans are shared by every RealFft
    of the same size and made once per process: making them is serialised, and
    executing them from several threads at once is safe. Neither direction scales:
    inverse (forward (x)) is size × x. forward and inverse allocate nothing and take
    no lock. */
class RealFft
{
public:
    explicit RealFft (int32_t size);

    int32_t size() const noexcept { return length; }
    int32_t slots() const noexcept { return length / 2; }

    /** in: size samples, aligned to sampleAlignment. */
    void forward (const float* in, vec::SplitComplex spectrum) noexcept;

    /** out: size samples, aligned to sampleAlignment. */
    void inverse (vec::ConstSplitComplex spectrum, float* out) noexcept;

private:
    int32_t length;
    const FftwPlanPair& plans;
    AlignedArray<float> interleaved; // FFTW's layout: slots + 1 bins of 2 floats
};

} // namespace qordsp
