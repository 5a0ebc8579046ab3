#include "BiquadFilters.h"
#include "ArithmeticNodes.h"
#include "MatchedPeakingEQ.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qordsp
{

void Biquad::run (const float* x, float* y, int32_t n) noexcept
{
    const double c1 = (double) b1 * b1 + b2, c2 = (double) b1 * b2;
    double s1 = w1, s2 = w2;
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        const double x0 = x[i], x1 = x[i + 1];
        const auto first = (x0 + s2 * b2) + s1 * b1;
        const auto second = ((x1 + x0 * b1) + s2 * c2) + s1 * c1;
        y[i] = (float) ((first * a0 + s1 * a1) + s2 * a2);
        y[i + 1] = (float) ((second * a0 + first * a1) + s1 * a2);
        s2 = first;
        s1 = second;
    }

    w1 = s1;
    w2 = s2;

    if (i < n)
        y[i] = tick (x[i]);
}

void Biquad::runPair (Biquad& left, const float* xl, float* yl, Biquad& right, const float* xr, float* yr, int32_t n) noexcept
{
    // The loop of run with each value a pair, left filter in lane 0, right in lane 1:
    // every operation acts on each lane as run's does on its one value.
    typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));
    const Pair a0 { left.a0, right.a0 }, a1 { left.a1, right.a1 }, a2 { left.a2, right.a2 };
    const Pair b1 { left.b1, right.b1 }, b2 { left.b2, right.b2 };
    const Pair c1 = b1 * b1 + b2, c2 = b1 * b2;
    Pair s1 { left.w1, right.w1 }, s2 { left.w2, right.w2 };
    int32_t i = 0;

    for (; i + 2 <= n; i += 2)
    {
        const Pair x0 { xl[i], xr[i] }, x1 { xl[i + 1], xr[i + 1] };
        const auto first = (x0 + s2 * b2) + s1 * b1;
        const auto second = ((x1 + x0 * b1) + s2 * c2) + s1 * c1;
        const auto y0 = (first * a0 + s1 * a1) + s2 * a2;
        const auto y1 = (second * a0 + first * a1) + s1 * a2;
        yl[i] = (float) y0[0];
        yr[i] = (float) y0[1];
        yl[i + 1] = (float) y1[0];
        yr[i + 1] = (float) y1[1];
        s2 = first;
        s1 = second;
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
