#include "LiteralDynamics.h"
#include "FirDesign.h"

#include <cmath>

namespace qordsp::reference
{

LiteralDynamics::LiteralDynamics (float d) : drive (d)
{
    std::vector<float> taps;
    for (auto t : blackmanLowpass (0.125, 64))
        taps.push_back ((float) t);

    interpolation = { taps, std::vector<float> (63, 0.0f) };
    decimation = { taps, std::vector<float> (63, 0.0f) };
}

void LiteralDynamics::Fir::run (const float* src, float* dst, int32_t n)
{
    const auto order = (int32_t) taps.size() - 1;
    std::vector<float> x (delayLine);
    x.insert (x.end(), src, src + n);

    for (int32_t t = 0; t < n; ++t)
    {
        float acc = 0.0f;
        for (int32_t k = 0; k <= order; ++k)
            acc += taps[(std::size_t) k] * x[(std::size_t) (t + order - k)];
        dst[t] = acc;
    }

    delayLine.assign (x.end() - order, x.end());
}

void LiteralDynamics::process (const float* x, float* out, int32_t n, float mix)
{
    const auto length = 4 * n;
    std::vector<float> input (x, x + n), stuffed ((std::size_t) length, 0.0f), u ((std::size_t) length),
        dry (u.size()), t (u.size()), a1 (u.size()), a2 (u.size()), a (u.size()), b1 (u.size()), b2 (u.size()),
        b (u.size()), s (u.size()), wet (u.size()), clean (u.size()), mixed (u.size()), filtered (u.size()), magnitude (u.size());

    // 1, 2: copy, zero-stuff and interpolate.
    for (int32_t i = 0; i < n; ++i)
        stuffed[(std::size_t) (4 * i)] = input[(std::size_t) i];
    interpolation.run (stuffed.data(), u.data(), length);

    const auto each = [length] (auto op) { for (int32_t i = 0; i < length; ++i) op ((std::size_t) i); };

    each ([&] (std::size_t i) { dry[i] = u[i] * 4.0f; });                  // 3
    each ([&] (std::size_t i) { u[i] = u[i] * drive; });                   // 4: v, in place
    each ([&] (std::size_t i) { t[i] = std::tanh (u[i]); });               // 5
    each ([&] (std::size_t i) { a1[i] = u[i] * 0.4135f; });                // 6
    each ([&] (std::size_t i) { a2[i] = t[i] * 0.20716f; });
    each ([&] (std::size_t i) { a[i] = a1[i] - a2[i]; });
    each ([&] (std::size_t i) { b1[i] = u[i] * 0.1135f; });                // 7
    each ([&] (std::size_t i) { magnitude[i] = std::fabs (u[i]); });
    each ([&] (std::size_t i) { b2[i] = magnitude[i] * 0.07648f; });
    each ([&] (std::size_t i) { b[i] = b1[i] - b2[i]; });
    each ([&] (std::size_t i) { s[i] = a[i] + b[i]; });                    // 8
    each ([&] (std::size_t i) { s[i] = s[i] * 1.18f; });
    const float dryGain = 1.0f - mix;                                      // 9
    each ([&] (std::size_t i) { wet[i] = s[i] * mix; });
    each ([&] (std::size_t i) { clean[i] = dry[i] * dryGain; });
    each ([&] (std::size_t i) { mixed[i] = wet[i] + clean[i]; });

    decimation.run (mixed.data(), filtered.data(), length);                // 10
    for (int32_t i = 0; i < n; ++i)
        out[i] = filtered[(std::size_t) (4 * i)];
}

} // namespace qordsp::reference
