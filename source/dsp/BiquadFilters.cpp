#include "BiquadFilters.h"
#include "ArithmeticNodes.h"
#include "MatchedPeakingEQ.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qordsp
{

namespace
{
    /** Two steps of the recursion from the same past: for one filter (Value = double) or
        two side by side (a pair of doubles, one filter per lane, each lane computed as
        the single filter is). */
    template <typename Value>
    struct TwoSteps
    {
        TwoSteps (Value a0In, Value a1In, Value a2In, Value b1In, Value b2In) noexcept
            : a0 (a0In), a1 (a1In), a2 (a2In), b1 (b1In), b2 (b2In), c1 (b1In * b1In + b2In), c2 (b1In * b2In)
        {
        }

        /** Advances the state (s1, s2) over inputs x0 and x1, giving their outputs. */
        void operator() (Value x0, Value x1, Value& s1, Value& s2, Value& y0, Value& y1) const noexcept
        {
            const auto first = (x0 + s2 * b2) + s1 * b1;
            const auto second = ((x1 + x0 * b1) + s2 * c2) + s1 * c1;
            y0 = (first * a0 + s1 * a1) + s2 * a2;
            y1 = (second * a0 + first * a1) + s1 * a2;
            s2 = first;
            s1 = second;
        }

        Value a0, a1, a2, b1, b2, c1, c2;
    };
}

void Biquad::run (const float* x, float* y, int32_t n) noexcept
{
    const TwoSteps<double> step (a0, a1, a2, b1, b2);
    double s1 = w1, s2 = w2, y0, y1;
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        step (x[i], x[i + 1], s1, s2, y0, y1);
        y[i] = (float) y0;
        y[i + 1] = (float) y1;
    }

    w1 = s1;
    w2 = s2;

    if (i < n)
        y[i] = tick (x[i]);
}

void Biquad::runPair (Biquad& left, const float* xl, float* yl, Biquad& right, const float* xr, float* yr, int32_t n) noexcept
{
    typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));
    const TwoSteps<Pair> step (Pair { left.a0, right.a0 }, Pair { left.a1, right.a1 }, Pair { left.a2, right.a2 },
                               Pair { left.b1, right.b1 }, Pair { left.b2, right.b2 });
    Pair s1 { left.w1, right.w1 }, s2 { left.w2, right.w2 }, y0, y1;
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        step (Pair { xl[i], xr[i] }, Pair { xl[i + 1], xr[i + 1] }, s1, s2, y0, y1);
        yl[i] = (float) y0[0];
        yr[i] = (float) y0[1];
        yl[i + 1] = (float) y1[0];
        yr[i + 1] = (float) y1[1];
    }

    left.w1 = s1[0];
    left.w2 = s2[0];
    right.w1 = s1[1];
    right.w2 = s2[1];

    if (i < n)
    {
        yl[i] = left.tick (xl[i]);
        yr[i] = right.tick (xr[i]);
    }
}

BEQBaseQorDSPInternal::BEQBaseQorDSPInternal (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db)
    : QorDSPInternal (4),
      settings (qordsp::settings())
{
    input (0) = in;
    input (1) = freq;
    input (2) = rq;
    input (3) = db;
}

double BEQBaseQorDSPInternal::flushed (double v) noexcept
{
    const auto magnitude = std::fabs (v);
    return (1e-15 < magnitude && magnitude < 1e15) ? v : 0.0;
}

void BEQBaseQorDSPInternal::setCurrentValue (float value)
{
    value = (float) flushed (value);
    QorDSPInternal::setCurrentValue (value);
    biquad.w1 = value;
    biquad.w2 = value;
}

void BEQBaseQorDSPInternal::start (int32_t c)
{
    setCoefficients (input (1).currentValue (c), input (2).currentValue (c), input (3).currentValue (c));
    setCurrentValue (input (0).currentValue (c));
}

void BEQBaseQorDSPInternal::pairWith (BEQBaseQorDSPInternal& rightChannel)
{
    QorDSPInternal* node = &rightChannel;
    node->retain();
    pairedHandle = QorDSP::adopt (&node, 1);
    paired = &rightChannel;
}

bool BEQBaseQorDSPInternal::holdsCoefficients (const float* freq, const float* rq, const float* db) const noexcept
{
    return freq[0] == lastFreq && rq[0] == lastRq && db[0] == lastDb;
}

BEQBaseQorDSPInternal* BEQBaseQorDSPInternal::pairedForBlock (uint8_t* doneFlag, uint32_t time, int32_t n, const float*& x) const
{
    // Only a partner the block's prepare pass reached will be pulled in it: running one
    // that is not would move its state on by a block it never hears.
    if (paired == nullptr || ! paired->isPreparedFor (time) || paired->lastTime() == time || paired->outputCount() != n)
        return nullptr;

    constexpr int32_t rightChannel = 1;
    x = paired->input (0).pull (doneFlag, time, rightChannel);
    const auto* freq = paired->input (1).pull (doneFlag, time, rightChannel);
    const auto* rq = paired->input (2).pull (doneFlag, time, rightChannel);
    const auto* db = paired->input (3).pull (doneFlag, time, rightChannel);
    return paired->holdsCoefficients (freq, rq, db) ? paired : nullptr;
}

void BEQBaseQorDSPInternal::flushState() noexcept
{
    biquad.w1 = flushed (biquad.w1);
    biquad.w2 = flushed (biquad.w2);
}

QorDSPInternal* BEQBaseQorDSPInternal::bindChannel (int32_t k)
{
    auto* node = makeSibling (input (0)[k], input (1)[k], input (2)[k], input (3)[k]);
    node->start (0);
    return node;
}

double BEQBaseQorDSPInternal::sampleRate() const noexcept
{
    return settings.sampleRate();
}

float BEQBaseQorDSPInternal::angularFrequency (float freq) const noexcept
{
    const auto rate = settings.sampleRate();
    const auto held = std::fmin (std::fmax ((double) freq, lowestFrequencyRatio * rate), highestFrequencyRatio * rate);
    return (float) (held * (2.0 * std::numbers::pi) * settings.sampleDuration());
}

BEQBaseQorDSPInternal::Angle BEQBaseQorDSPInternal::angleOf (float freq) const noexcept
{
    const auto w = angularFrequency (freq);
    return { std::cos (w), std::sin (w) };
}

void BEQBaseQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    const auto* freq = input (1).pull (doneFlag, time, channel);
    const auto* rq = input (2).pull (doneFlag, time, channel);
    const auto* db = input (3).pull (doneFlag, time, channel);
    auto* y = outputSamples();
    const auto n = outputCount();

    if (n <= 0)
        return;

    if (holdsCoefficients (freq, rq, db))
    {
        const float* xr = nullptr;
        if (auto* right = pairedForBlock (doneFlag, time, n, xr))
        {
            Biquad::runPair (biquad, x, y, right->biquad, xr, right->outputSamples(), n);
            right->flushState();
            finishElsewhere (*right, doneFlag, time);
        }
        else
        {
            biquad.run (x, y, n);
        }
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
        {
            setCoefficients (freq[i], rq[i], db[i]);
            y[i] = biquad.tick (x[i]);
        }

        lastFreq = freq[n - 1];
        lastRq = rq[n - 1];
        lastDb = db[n - 1];
    }

    flushState();
}

//==============================================================================
void BLowPassQorDSPInternal::setCoefficients (float freq, float rq, float)
{
    const auto [c, s] = angleOf (freq);
    const auto alpha = s * 0.5f * rq;
    const auto inv = 1.0f / (alpha + 1.0f);
    biquad.a0 = (1.0f - c) * 0.5f * inv;
    biquad.a1 = (1.0f - c) * inv;
    biquad.a2 = biquad.a0;
    biquad.b1 = 2.0f * c * inv;
    biquad.b2 = -((1.0f - alpha) * inv);
}

void BHiPassQorDSPInternal::setCoefficients (float freq, float rq, float)
{
    const auto [c, s] = angleOf (freq);
    const auto p = (float) ((double) c + 1.0);
    const auto alpha = (float) ((double) s * 0.5 * (double) rq);
    const auto inv = (float) (1.0 / ((double) alpha + 1.0));
    biquad.a0 = (float) ((double) p * 0.5 * (double) inv);
    biquad.a2 = biquad.a0;
    biquad.a1 = -(inv * p);
    biquad.b1 = (float) ((double) c * 2.0 * (double) inv);
    biquad.b2 = (float) ((1.0 - (double) alpha) * -(double) inv);
}

void BPeakEQQorDSPInternal::setCoefficients (float freq, float rq, float db)
{
    if (sampleRate() < matchedBelowRate && rq > 0.0f)
    {
        const auto k = matchedPeakingEQ (angularFrequency (freq), 1.0 / (double) rq, (double) db);
        biquad.a0 = (float) k.b0;
        biquad.a1 = (float) k.b1;
        biquad.a2 = (float) k.b2;
        biquad.b1 = (float) -k.a1;
        biquad.b2 = (float) -k.a2;
        return;
    }

    const auto [c, s] = angleOf (freq);
    const auto a = (float) std::pow (10.0, (double) db * 0.025);
    const auto alpha = (float) ((double) s * 0.5 * (double) rq);
    const auto u = alpha / a;
    const auto v = alpha * a;
    const auto inv = (float) (1.0 / ((double) u + 1.0));
    biquad.b1 = (float) ((double) c * ((double) inv * 2.0));
    biquad.a1 = -biquad.b1;
    biquad.a0 = (float) (((double) v + 1.0) * (double) inv);
    biquad.a2 = (float) ((1.0 - (double) v) * (double) inv);
    biquad.b2 = (float) ((1.0 - (double) u) * -(double) inv);
}

BEQBaseQorDSPInternal* BLowPassQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BLowPassQorDSPInternal (in, freq, rq, db);
}

BEQBaseQorDSPInternal* BHiPassQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BHiPassQorDSPInternal (in, freq, rq, db);
}

BEQBaseQorDSPInternal* BPeakEQQorDSPInternal::makeSibling (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db) const
{
    return new BPeakEQQorDSPInternal (in, freq, rq, db);
}

//==============================================================================
namespace
{
    template <typename Filter>
    QorDSP filters (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db,
                    const QorDSP& mul, const QorDSP& add)
    {
        const auto n = std::max ({ in.numChannels(), freq.numChannels(), rq.numChannels(), db.numChannels() });
        const auto r = eachChannel (n, [&] (uint32_t i)
        {
            auto* node = new Filter (in, freq, rq, db);
            node->start ((int32_t) i);
            return node;
        });

        if (n == 2)
            static_cast<Filter*> (r.node (0))->pairWith (*static_cast<Filter*> (r.node (1)));

        return withGainAndOffset (r, mul, add);
    }

    /** The low- and high-pass have no gain input: they share their context's zero. */
    QorDSP sharedZero() { return QorDSP (settings().handOutZero(), -1); }
}

QorDSP BLowPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& mul, const QorDSP& add)
{
    return filters<BLowPassQorDSPInternal> (in, freq, rq, sharedZero(), mul, add);
}

QorDSP BHiPass (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& mul, const QorDSP& add)
{
    return filters<BHiPassQorDSPInternal> (in, freq, rq, sharedZero(), mul, add);
}

QorDSP BPeakEQ (const QorDSP& in, const QorDSP& freq, const QorDSP& rq, const QorDSP& db, const QorDSP& mul, const QorDSP& add)
{
    return filters<BPeakEQQorDSPInternal> (in, freq, rq, db, mul, add);
}

} // namespace qordsp
