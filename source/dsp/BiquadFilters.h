#pragma once

#include "QorDSPInternal.h"
#include "ScalarNodes.h"

namespace qordsp
{

class Settings;

/** The direct-form II core of a second-order filter: w = x + b1·w1 + b2·w2,
    y = a0·w + a1·w1 + a2·w2. */
struct Biquad
{
    float tick (float x) noexcept
    {
        const auto w0 = (w1 * b1 + x) + w2 * b2;
        const auto y = (w0 * a0 + w1 * a1) + w2 * a2;
        w2 = w1;
        w1 = w0;
        return y;
    }

    float w1 = 0.0f, w2 = 0.0f;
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

    const Biquad& core() const noexcept { return biquad; }

    /** v unless 1e-15 < |v| < 1e15 fails (NaN included), else 0. */
    static float flushed (float v) noexcept;

protected:
    /** A new node of the same kind over the given inputs. */
    virtual BEQBaseQorDSPInternal* makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const = 0;

    /** cos and sin of the angular frequency of freq at the sample rate. */
    struct Angle { float c, s; };
    Angle angleOf (float freq) const noexcept;

    Biquad biquad;

private:
    const Settings& settings;
    float lastFreq = 0.0f, lastRq = 0.0f, lastDb = 0.0f;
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
