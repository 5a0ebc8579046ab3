#pragma once

#include "Biquad.h"

#include <cstdint>

namespace qordsp
{

class Settings;

enum class BiquadShape
{
    lowPass,
    highPass,
    peak
};

/** A biquad of one shape whose frequency (Hz), rq (1/Q) and gain (dB; the passes ignore
    it) arrive as signals. Coefficients are recomputed at every sample of a block whose
    first parameter values differ from the previous block's last ones; otherwise the
    block runs with the stored coefficients. After each block, state outside the normal
    range is cleared: decayed state would run into denormals, a blown-up one would
    never recover. */
class TunedBiquad
{
public:
    /** settings: the context whose sample rate the frequencies are read at; it outlives this. */
    TunedBiquad (BiquadShape shape, const Settings& settings) noexcept;

    /** Coefficients for these values. The next block still compares its first values
        with the last block's. */
    void design (float freq, float rq, float db) noexcept;

    /** Whether a block whose first values are these runs on the stored coefficients. */
    bool holds (float freq, float rq, float db) const noexcept
    {
        return freq == lastFreq && rq == lastRq && db == lastDb;
    }

    /** One block of n > 0 samples; y may not alias x. */
    void process (const float* x, float* y, const float* freq, const float* rq, const float* db, int32_t n) noexcept;

    /** process for settings that hold one value through the block: the same samples. */
    void processSteady (const float* x, float* y, float freq, float rq, float db, int32_t n) noexcept;

    /** process for two filters that both hold their coefficients for the block, run
        together (see Biquad::runPair): the same bits as each on its own. */
    static void processHeldPair (TunedBiquad& left, const float* xl, float* yl,
                                 TunedBiquad& right, const float* xr, float* yr, int32_t n) noexcept;

    /** Sets both state values to value, or to 0 unless it is in the normal range. */
    void setState (float value) noexcept;

    const Biquad& core() const noexcept { return biquad; }
    BiquadShape shape() const noexcept { return filterShape; }

    /** v unless 1e-15 < |v| < 1e15 fails (NaN included), else 0. */
    static double flushed (double v) noexcept;

    /** The range of frequencies a filter acts at, as shares of the sample rate. Above the
        top the formulas would put poles on or outside the unit circle (at and past
        Nyquist); below the bottom the single-precision coefficients put a pole on it
        (the bottom is 20 Hz at 384 kHz). Frequencies outside, NaN included, act as the
        nearest end. */
    static constexpr double lowestFrequencyRatio = 20.0 / 384000.0;
    static constexpr double highestFrequencyRatio = 0.45;

    /** Below this rate the bilinear design pins a bell in the upper band to 0 dB at the
        Nyquist frequency and squeezes it (a +5 dB bell at 3.6 kHz lost 3 dB at 2.5 kHz at
        8 kHz); there a peak matches the analog bell instead, which the bilinear design
        follows within 0.1 dB up to 5 kHz from 44.1 kHz up. */
    static constexpr double matchedPeakBelowRate = 44100.0;

private:
    /** The angular frequency (radians per sample) of freq, held in the stable range. */
    float angularFrequency (float freq) const noexcept;

    void designLowPass (float freq, float rq) noexcept;
    void designHighPass (float freq, float rq) noexcept;
    void designPeak (float freq, float rq, float db) noexcept;
    void flushState() noexcept;

    BiquadShape filterShape;
    const Settings* settings;
    Biquad biquad;
    float lastFreq = 0.0f, lastRq = 0.0f, lastDb = 0.0f;
};

} // namespace qordsp
