#pragma once

#include "PolyphaseDecimator.h"
#include "PolyphaseInterpolator.h"
#include "QorDSPInternal.h"

namespace qordsp
{

/** Four-times oversampled static waveshaper with a dry/wet mix: interpolation by a
    64-tap Blackman low-pass, the curve of shapeAndMix, the same low-pass again and
    decimation. Both filters are linear-phase, so dry and shaped signal alike come out
    delayed by 63 oversampled samples (15.75 samples). */
class QorIPPDynamicsQorDSPInternal final : public QorDSPInternal
{
public:
    static constexpr int32_t factor = 4;
    static constexpr int32_t tapCount = 64;
    static constexpr double cutoff = 0.125; // the host rate's Nyquist frequency, at the oversampled rate

    /** mix: a float the caller keeps alive and may write from another thread; read once per block. */
    QorIPPDynamicsQorDSPInternal (const QorDSP& in, float drive, const float* mix);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

private:
    QorIPPDynamicsQorDSPInternal (const QorDSP& in, float drive, const float* mix, const float* taps);

    int32_t longestRun;  // the block size the scratch was made for
    float driveGain;
    const float* mixSource;
    PolyphaseInterpolator interpolator;
    PolyphaseDecimator decimator;
};

/** One dynamics stage per channel of in, each with its own filters. */
QorDSP QorIPPDynamics (const QorDSP& in, float drive, const float* mixSource);

} // namespace qordsp
