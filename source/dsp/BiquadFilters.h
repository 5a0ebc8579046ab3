#pragma once

#include "QorDSPInternal.h"
#include "ScalarNodes.h"

namespace qordsp
{

class Settings;

/** The direct-form II core of a second-order filter: w = x + b1·w1 + b2·w2,
    y = a0·w + a1·w1 + a2·w2. The state and the arithmetic are double precision:
    in single precision the rounding noise of the state grows with 1 / (1 − r)² for
    poles of radius r, and at high rates a 20 Hz high-pass left a noise floor within
    reach of quiet passages. */
struct Biquad
{
    float tick (float x) noexcept
    {
        const auto w0 = (w1 * b1 + x) + w2 * b2;
        const auto y = (w0 * a0 + w1 * a1) + w2 * a2;
        w2 = w1;
        w1 = w0;
        return (float) y;
    }

    /** n samples of tick with fixed coefficients, two at a time: the second sample's
        state comes from the same past as the first's (w[n+1] = x[n+1] + b1·x[n] +
        (b1² + b2)·w[n−1] + b1·b2·w[n−2]), so the recursion waits on fewer products in
        a row and the loop is not bound by their latency. Equal to tick's results up to
        rounding of the double-precision state. */
    void run (const float* x, float* y, int32_t n) noexcept;

    /** run on two filters at once (the channels of a stereo filter): each gives the
        same bits as its own run, and each waits on its own recursion while the other's
        goes on, so two cost little more than one. */
    static void runPair (Biquad& left, const float* xl, float* yl, Biquad& right, const float* xr, float* yr, int32_t n) noexcept;

    double w1 = 0.0, w2 = 0.0;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float b1 = 0.0f, b2 = 0.0f;
};

/** A biquad whose frequency (Hz), rq (1/Q) and gain (dB) are signals. Coefficients are
    recomputed at every sample of a block whose first parameter values differ from the
    previous block's last ones; otherwise the block runs with the stored coefficients. */
class BEQBaseQorDSPInternal : public QorDSPInternal
{
public:
    /** Inputs in order: in, freq, rq, db (the low- and high-pass ignore db). */
    BEQBaseQorDSPInternal (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) final;

    /** Also sets both state values to it (0 unless it is a normal-range value). */
    void setCurrentValue (float value) final;

    QorDSPInternal* bindChannel (int32_t k) final;

    virtual void setCoefficients (float freq, float rq, float db) = 0;

    /** Coefficients from the inputs' current values for channel c, state from in's. */
    void start (int32_t c);

    /** Makes this, channel 0 of a two-channel filter, compute channel 1's block along
        with its own whenever both run their stored coefficients and channel 1 is in the
        block's graph and not yet processed. Holds a reference to channel 1. */
    void pairWith (BEQBaseQorDSPInternal& rightChannel);

    const Biquad& core() const noexcept { return biquad; }

    /** v unless 1e-15 < |v| < 1e15 fails (NaN included), else 0. */
    static double flushed (double v) noexcept;

    /** The range of frequencies a filter acts at, as shares of the sample rate. Above the
        top the formulas would put poles on or outside the unit circle (at and past
        Nyquist); below the bottom the single-precision coefficients put a pole on it
        (the bottom is 20 Hz at 384 kHz). Frequencies outside, NaN included, act as the
        nearest end. */
    static constexpr double lowestFrequencyRatio = 20.0 / 384000.0;
    static constexpr double highestFrequencyRatio = 0.45;

protected:
    /** A new node of the same kind over the given inputs. */
    virtual BEQBaseQorDSPInternal* makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const = 0;

    double sampleRate() const noexcept;

    /** The angular frequency (radians per sample) of freq, held in the stable range. */
    float angularFrequency (float freq) const noexcept;

    /** Its cos and sin. */
    struct Angle { float c, s; };
    Angle angleOf (float freq) const noexcept;

    Biquad biquad;

private:
    /** Whether the block's first parameter values are the ones the coefficients were made from. */
    bool holdsCoefficients (const float* freq, const float* rq, const float* db) const noexcept;

    /** Channel 1 when this block can run it along with this one, its inputs pulled into
        the given pointers; nullptr otherwise. */
    BEQBaseQorDSPInternal* pairedForBlock (uint8_t* doneFlag, uint32_t time, int32_t n, const float*& x) const;

    /** Decayed state would run into denormals; a blown-up one would never recover. */
    void flushState() noexcept;

    const Settings& settings;
    float lastFreq = 0.0f, lastRq = 0.0f, lastDb = 0.0f;
    QorDSP pairedHandle;
    BEQBaseQorDSPInternal* paired = nullptr; // the node pairedHandle holds
};

class BLowPassQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    using BEQBaseQorDSPInternal::BEQBaseQorDSPInternal;
    void setCoefficients (float freq, float rq, float db) override;

private:
    BEQBaseQorDSPInternal* makeSibling (const QorDSP&, const QorDSP&, const QorDSP&, const QorDSP&) const override;
};

class BHiPassQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    using BEQBaseQorDSPInternal::BEQBaseQorDSPInternal;
    void setCoefficients (float freq, float rq, float db) override;

private:
    BEQBaseQorDSPInternal* makeSibling (const QorDSP&, const QorDSP&, const QorDSP&, const QorDSP&) const override;
};

class BPeakEQQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    /** Below this rate the bilinear design pins a bell in the upper band to 0 dB at the
        Nyquist frequency and squeezes it (a +5 dB bell at 3.6 kHz lost 3 dB at 2.5 kHz at
        8 kHz); there the filter matches the analog bell instead, which the bilinear
        design follows within 0.1 dB up to 5 kHz from 44.1 kHz up. */
    static constexpr double matchedBelowRate = 44100.0;

    using BEQBaseQorDSPInternal::BEQBaseQorDSPInternal;
    void setCoefficients (float freq, float rq, float db) override;

private:
    BEQBaseQorDSPInternal* makeSibling (const QorDSP&, const QorDSP&, const QorDSP&, const QorDSP&) const override;
};

/** One filter per channel (the most channels among in, freq, rq and db), then × mul + add. */
QorDSP BLowPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq,
                 const QorDSP& mul = Scalar (1.0f), const QorDSP& add = {});
QorDSP BHiPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq,
                const QorDSP& mul = Scalar (1.0f), const QorDSP& add = {});
QorDSP BPeakEQ (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db,
                const QorDSP& mul = Scalar (1.0f), const QorDSP& add = {});

} // namespace qordsp
