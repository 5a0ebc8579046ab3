/*
 * Designs windowed-sinc low-pass taps in double precision, computing each mirrored pair once and
 * then dividing by their sum.
 */
#include "FirDesign.h"

#include <cmath>
#include <numbers>

namespace qordsp
{

std::vector<double> blackmanLowpass (double cutoff, int32_t tapCount)
{
    constexpr auto pi = std::numbers::pi;
    const auto span = (double) (tapCount - 1);
    const auto centre = span / 2.0;
    const auto alpha = -0.5 / (1.0 + std::cos (2.0 * pi / span));

    std::vector<double> taps ((std::size_t) tapCount);

    // Both halves from the same values, so the taps are exactly symmetric (linear phase).
    for (int32_t k = 0; k <= (tapCount - 1) / 2; ++k)
    {
        const auto t = (double) k - centre;
        // t is zero only at the centre of an odd tapCount, where the sinc's limit 2 × cutoff is
        // used; with 64 taps the centre is 31.5.
        const auto ideal = t == 0.0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * t) / (pi * t);
        const auto window = (alpha + 1.0) / 2.0 - 0.5 * std::cos (2.0 * pi * k / span) - alpha / 2.0 * std::cos (4.0 * pi * k / span);
        taps[(std::size_t) k] = taps[(std::size_t) (tapCount - 1 - k)] = ideal * window;
    }

    double sum = 0.0;
    for (const auto tap : taps)
        sum += tap;

    // Dividing by the sum makes the taps add to one, a DC gain of exactly 1.
    for (auto& tap : taps)
        tap /= sum;

    return taps;
}

} // namespace qordsp
