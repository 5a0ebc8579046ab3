#pragma once

#include <cstdint>

namespace qordsp
{

/** The dynamics stage's curve and dry/wet mix on oversampled samples u, in place:
    v = u × drive, s = 1.18 × ((0.4135 v − 0.20716 tanh v) + (0.1135 v − 0.07648 |v|)),
    result = s × mix + 4u × (1 − mix), each operation rounded to single precision in
    that order. The |v| term makes the curve asymmetric (even harmonics). */
void shapeAndMix (float* u, int32_t n, float drive, float mix) noexcept;

} // namespace qordsp
