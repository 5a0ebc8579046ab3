#pragma once

namespace qordsp
{

/** Coefficients of y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2. */
struct BiquadCoefficients
{
    double b0, b1, b2, a1, a2;
};

/** A peaking equaliser whose magnitude matches the analog bell
    H(s) = (s² + s·A/Q + 1) / (s² + s/(A·Q) + 1), A = 10^(dB/40), at DC, at the centre
    and at the Nyquist frequency, with impulse-invariant poles (after M. Vicanek,
    "Matched Second Order Digital Filters", 2016). Unlike the bilinear design it is not
    pinned to 0 dB at Nyquist, so a bell in the upper part of a low rate's band keeps
    its width. w0 is the centre in radians per sample (0 < w0 < π), q > 0. */
BiquadCoefficients matchedPeakingEQ (double w0, double q, double gainDb) noexcept;

} // namespace qordsp
