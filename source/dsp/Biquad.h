#pragma once

#include <cstdint>

namespace qordsp
{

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

} // namespace qordsp
