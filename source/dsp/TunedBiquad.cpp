#include "TunedBiquad.h"

#include "MatchedPeakingEQ.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qordsp
{

TunedBiquad::TunedBiquad (BiquadShape s, const Settings& context) noexcept
    : filterShape (s), settings (&context)
{
}

void TunedBiquad::setState (float value) noexcept
{
    biquad.w1 = flushed (value);
    biquad.w2 = biquad.w1;
}

void TunedBiquad::flushState() noexcept
{
    biquad.w1 = flushed (biquad.w1);
    biquad.w2 = flushed (biquad.w2);
}

void TunedBiquad::process (const float* x, float* y, const float* freq, const float* rq, const float* db, int32_t n) noexcept
{
    if (holds (freq[0], rq[0], db[0]))
    {
        biquad.run (x, y, n);
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
        {
            design (freq[i], rq[i], db[i]);
            y[i] = biquad.tick (x[i]);
        }

        lastFreq = freq[n - 1];
        lastRq = rq[n - 1];
        lastDb = db[n - 1];
    }

    flushState();
}

void TunedBiquad::processToward (const float* x, float* y, float freq, float rq, float db, int32_t n) noexcept
{
    if (isSteadyAt (freq, rq, db))
    {
        biquad.run (x, y, n);
    }
    else
    {
        if (! holds (freq, rq, db))
        {
            if (heardBlock)
            {
                glideTo (freq, rq, db);
            }
            else
            {
                design (freq, rq, db);
                now = { angularFrequency (freq), rq, db };
            }

            lastFreq = freq;
            lastRq = rq;
            lastDb = db;
        }

        for (int32_t i = 0; i < n; ++i)
        {
            if (glideLeft > 0 && --untilStep <= 0)
            {
                glideStep();
                untilStep = glideStride;
            }

            y[i] = biquad.tick (x[i]);
        }
    }

    heardBlock = true;
    flushState();
}

void TunedBiquad::glideTo (float freq, float rq, float db) noexcept
{
    const auto steps = std::max (1L, std::lround (glideSeconds * settings->sampleRate() / glideStride));
    target = { angularFrequency (freq), rq, db };

    if (now.w <= 0.0) // nothing in force to glide from
        now = target;

    step = { std::pow (target.w / now.w, 1.0 / (double) steps), (target.rq - now.rq) / (double) steps,
             (target.db - now.db) / (double) steps };
    glideLeft = (int32_t) steps;
    untilStep = 1; // the first step at the next sample
}

void TunedBiquad::glideStep() noexcept
{
    if (--glideLeft == 0)
    {
        now = target; // exactly: the coefficients end as design gives them
    }
    else
    {
        now.w *= step.w;
        now.rq += step.rq;
        now.db += step.db;
    }

    designAt ((float) now.w, (float) now.rq, (float) now.db);
}

void TunedBiquad::processHeldPair (TunedBiquad& left, const float* xl, float* yl,
                                   TunedBiquad& right, const float* xr, float* yr, int32_t n) noexcept
{
    Biquad::runPair (left.biquad, xl, yl, right.biquad, xr, yr, n);
    left.flushState();
    right.flushState();
}

float TunedBiquad::angularFrequency (float freq) const noexcept
{
    const auto rate = settings->sampleRate();
    const auto held = std::fmin (std::fmax ((double) freq, lowestFrequencyRatio * rate), highestFrequencyRatio * rate);
    return (float) (held * (2.0 * std::numbers::pi) * settings->sampleDuration());
}

void TunedBiquad::design (float freq, float rq, float db) noexcept
{
    designAt (angularFrequency (freq), rq, db);
}

void TunedBiquad::designAt (float w, float rq, float db) noexcept
{
    switch (filterShape)
    {
        case BiquadShape::lowPass:  return designLowPass (w, rq);
        case BiquadShape::highPass: return designHighPass (w, rq);
        case BiquadShape::peak:     return designPeak (w, rq, db);
    }
}

void TunedBiquad::designLowPass (float w, float rq) noexcept
{
    const auto c = std::cos (w), s = std::sin (w);
    const auto alpha = s * 0.5f * rq;
    const auto inv = 1.0f / (alpha + 1.0f);
    biquad.a0 = (1.0f - c) * 0.5f * inv;
    biquad.a1 = (1.0f - c) * inv;
    biquad.a2 = biquad.a0;
    biquad.b1 = 2.0f * c * inv;
    biquad.b2 = -((1.0f - alpha) * inv);
}

void TunedBiquad::designHighPass (float w, float rq) noexcept
{
    const auto c = std::cos (w), s = std::sin (w);
    const auto p = (float) ((double) c + 1.0);
    const auto alpha = (float) ((double) s * 0.5 * (double) rq);
    const auto inv = (float) (1.0 / ((double) alpha + 1.0));
    biquad.a0 = (float) ((double) p * 0.5 * (double) inv);
    biquad.a2 = biquad.a0;
    biquad.a1 = -(inv * p);
    biquad.b1 = (float) ((double) c * 2.0 * (double) inv);
    biquad.b2 = (float) ((1.0 - (double) alpha) * -(double) inv);
}

void TunedBiquad::designPeak (float w, float rq, float db) noexcept
{
    if (settings->sampleRate() < matchedPeakBelowRate && rq > 0.0f)
    {
        const auto k = matchedPeakingEQ (w, 1.0 / (double) rq, (double) db);
        biquad.a0 = (float) k.b0;
        biquad.a1 = (float) k.b1;
        biquad.a2 = (float) k.b2;
        biquad.b1 = (float) -k.a1;
        biquad.b2 = (float) -k.a2;
        return;
    }

    const auto c = std::cos (w), s = std::sin (w);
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

} // namespace qordsp
