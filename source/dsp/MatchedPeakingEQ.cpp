#include "MatchedPeakingEQ.h"

#include <cmath>

namespace qordsp
{

BiquadCoefficients matchedPeakingEQ (double w0, double q, double gainDb) noexcept
{
    const auto amplitude = std::pow (10.0, gainDb / 40.0);
    const auto peak = amplitude * amplitude;
    const auto zeta = 1.0 / (2.0 * q * amplitude); // damping of the denominator

    // Poles where the analog ones map under impulse invariance.
    const auto decay = std::exp (-zeta * w0);
    const auto a1 = zeta <= 1.0 ? -2.0 * decay * std::cos (std::sqrt (1.0 - zeta * zeta) * w0)
                                : -2.0 * decay * std::cosh (std::sqrt (zeta * zeta - 1.0) * w0);
    const auto a2 = decay * decay;

    // Squared magnitudes of the denominator at DC and Nyquist, and its cross term.
    const auto A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const auto A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const auto A2 = -4.0 * a2;
    const auto phi1 = std::sin (w0 / 2.0) * std::sin (w0 / 2.0);
    const auto phi0 = 1.0 - phi1;
    const auto phi2 = 4.0 * phi0 * phi1;

    // The numerator's squared magnitude made to give the analog values.
    const auto R1 = (A0 * phi0 + A1 * phi1 + A2 * phi2) * peak * peak;
    const auto R2 = (-A0 + A1 + 4.0 * (phi0 - phi1) * A2) * peak * peak;
    const auto B0 = A0;
    const auto B2 = (R1 - R2 * phi1 - B0) / (4.0 * phi1 * phi1);
    const auto B1 = R2 + B0 + 4.0 * (phi1 - phi0) * B2;

    const auto W = 0.5 * (std::sqrt (B0) + std::sqrt (B1));
    const auto b0 = 0.5 * (W + std::sqrt (W * W + B2));
    const auto b1 = 0.5 * (std::sqrt (B0) - std::sqrt (B1));
    return { b0, b1, -B2 / (4.0 * b0), a1, a2 };
}

} // namespace qordsp
