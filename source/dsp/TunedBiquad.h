#pragma once

#include "Biquad.h"

#include <cmath>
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

    /** process for settings that hold one value through the block. Once the filter has
        heard a block, new values are not jumped to but glided to over glideSeconds,
        the frequency along a geometric path and rq and gain along straight ones, with
        coefficients recomputed every glideStride samples: a jump would leave the
        direct form's state scaled for the old poles, and a bell moved from 500 Hz to
        8 kHz in one step threw out a spike 30 dB above the signal. Before the first
        block, and while the values stay, it gives the samples process gives. */
    void processToward (const float* x, float* y, float freq, float rq, float db, int32_t n) noexcept;

    /** Whether a block under these values runs on the stored coefficients, no glide under way. */
    bool isSteadyAt (float freq, float rq, float db) const noexcept { return holds (freq, rq, db) && glideLeft == 0; }

    static constexpr double glideSeconds = 0.01;

    /** Samples between recomputed coefficients in a glide: steps of 0.2 ms or less at
        44.1 kHz and above, small enough for the state to follow, and an eighth of the
        sines, cosines and powers of a recomputation at every sample. */
    static constexpr int32_t glideStride = 8;

    /** process for two filters that both hold their coefficients for the block, run
        together (see Biquad::runPair): the same bits as each on its own. */
    static void processHeldPair (TunedBiquad& left, const float* xl, float* yl,
                                 TunedBiquad& right, const float* xr, float* yr, int32_t n) noexcept;

    /** Sets both state values to value, or to 0 unless it is in the normal range. */
    void setState (float value) noexcept;

    const Biquad& core() const noexcept { return biquad; }
    BiquadShape shape() const noexcept { return filterShape; }

    /** v unless 1e-15 < |v| < 1e15 fails (NaN included), else 0. */
    static double flushed (double v) noexcept
    {
        const auto magnitude = std::fabs (v);
        return (1e-15 < magnitude && magnitude < 1e15) ? v : 0.0;
    }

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

    /** Coefficients at angular frequency w. */
    void designAt (float w, float rq, float db) noexcept;
    void designLowPass (float w, float rq) noexcept;
    void designHighPass (float w, float rq) noexcept;
    void designPeak (float w, float rq, float db) noexcept;
    void flushState() noexcept;

    /** The glide from the values in force to these, starting at the next sample. */
    void glideTo (float freq, float rq, float db) noexcept;
    void glideStep() noexcept;

    /** Values as the coefficients are made from them: angular frequency, rq, gain. */
    struct Tuning
    {
        double w = 0.0, rq = 0.0, db = 0.0;
    };

    BiquadShape filterShape;
    const Settings* settings;
    Biquad biquad;
    float lastFreq = 0.0f, lastRq = 0.0f, lastDb = 0.0f;
    Tuning now, target;   // in force, and where a glide ends
    Tuning step;          // per sample: w's factor, rq's and gain's increments
    int32_t glideLeft = 0;       // steps
    int32_t untilStep = 0;       // samples until the next step
    bool heardBlock = false;
};

} // namespace qordsp
