#pragma once

#include "ChannelPartner.h"
#include "QorDSPInternal.h"
#include "ScalarNodes.h"
#include "TunedBiquad.h"

namespace qordsp
{

/** A TunedBiquad as a node: its input, frequency (Hz), rq (1/Q) and gain (dB) are
    signals. */
class BEQBaseQorDSPInternal : public QorDSPInternal
{
public:
    /** Inputs in order: in, freq, rq, db (the low- and high-pass ignore db). */
    BEQBaseQorDSPInternal (BiquadShape shape, const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) final;

    /** Also sets both state values to it (0 unless it is a normal-range value). */
    void setCurrentValue (float value) final;

    QorDSPInternal* bindChannel (int32_t k) final;

    void setCoefficients (float freq, float rq, float db) noexcept { filter.design (freq, rq, db); }

    /** Coefficients from the inputs' current values for channel c, state from in's. */
    void start (int32_t c);

    /** Makes this, channel 0 of a two-channel filter, compute channel 1's block along
        with its own whenever both run their stored coefficients and channel 1 is in the
        block's graph and not yet processed. Holds a reference to channel 1. */
    void pairWith (BEQBaseQorDSPInternal& rightChannel) { partner.pairWith (rightChannel); }

    const Biquad& core() const noexcept { return filter.core(); }

protected:
    /** A new node of the same kind over the given inputs. */
    virtual BEQBaseQorDSPInternal* makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const = 0;

private:
    /** Channel 1 when this block can run it along with this one, its input pulled into
        x; nullptr otherwise. */
    BEQBaseQorDSPInternal* pairedForBlock (uint8_t* doneFlag, uint32_t time, int32_t n, const float*& x) const;

    TunedBiquad filter;
    ChannelPartner<BEQBaseQorDSPInternal> partner;
};

class BLowPassQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    BLowPassQorDSPInternal (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db)
        : BEQBaseQorDSPInternal (BiquadShape::lowPass, in, freq, rq, db)
    {
    }

private:
    BEQBaseQorDSPInternal* makeSibling (const QorDSP&, const QorDSP&, const QorDSP&, const QorDSP&) const override;
};

class BHiPassQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    BHiPassQorDSPInternal (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db)
        : BEQBaseQorDSPInternal (BiquadShape::highPass, in, freq, rq, db)
    {
    }

private:
    BEQBaseQorDSPInternal* makeSibling (const QorDSP&, const QorDSP&, const QorDSP&, const QorDSP&) const override;
};

class BPeakEQQorDSPInternal final : public BEQBaseQorDSPInternal
{
public:
    BPeakEQQorDSPInternal (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db)
        : BEQBaseQorDSPInternal (BiquadShape::peak, in, freq, rq, db)
    {
    }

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
