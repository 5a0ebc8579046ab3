#include "LiteralDynamics.h"
#include "FirDesign.h"

#include <algorithm>
#include <cmath>

namespace qordsp::reference
{

LiteralDynamics::LiteralDynamics (float d) : drive (d)
{
    std::vector<float> taps;
    for (auto tap : blackmanLowpass (0.125, 64))
        taps.push_back ((float) tap);

    interpolation = { taps, std::vector<float> (63, 0.0f) };
    decimation = { taps, std::vector<float> (63, 0.0f) };
}

void LiteralDynamics::Fir::run (const float* src, float* dst, int32_t n)
{
    const auto order = (int32_t) taps.size() - 1;
    line.resize ((std::size_t) (order + n));
    std::copy (src, src + n, line.begin() + order);

    for (int32_t i = 0; i < n; ++i)
    {
        float acc = 0.0f;
        for (int32_t k = 0; k <= order; ++k)
            acc += taps[(std::size_t) k] * line[(std::size_t) (i + order - k)];
        dst[i] = acc;
    }

    std::copy (line.end() - order, line.end(), line.begin());
}

void LiteralDynamics::process (const float* x, float* out, int32_t n, float mix)
{
    const auto length = (std::size_t) (4 * n);
    for (auto* scratch : { &u, &dry, &t, &a1, &a2, &a, &b1, &b2, &magnitude, &b, &s, &wet, &clean, &mixed, &filtered })
        scratch->resize (length);

    const auto each = [length] (auto op) { for (std::size_t i = 0; i < length; ++i) op (i); };

    input.assign (x, x + n);                                               // 1
    stuffed.assign (length, 0.0f);                                         // 2
    for (std::size_t i = 0; i < (std::size_t) n; ++i)
        stuffed[4 * i] = input[i];
    interpolation.run (stuffed.data(), u.data(), (int32_t) length);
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
    decimation.run (mixed.data(), filtered.data(), (int32_t) length);      // 10
    for (std::size_t i = 0; i < (std::size_t) n; ++i)
        out[i] = filtered[4 * i];
}

} // namespace qordsp::reference
