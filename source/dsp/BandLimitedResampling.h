#pragma once

#include "Buffer.h"

namespace qordsp
{

/** Converts every channel of source from rate a to rate b with a Kaiser-windowed sinc
    kernel cut off just below the lower of the two Nyquist frequencies, so nothing above
    it folds back when the rate drops and no images appear when it rises. When the rate
    drops, a causal low-pass runs first, so a sharp onset near the start does not lose
    the ringing a linear-phase cut would put before it; its delay is taken back.
    The result has trunc(N × b / a) frames (N the source's); sample j lies at source
    position j × a / b. Amplitudes are kept: a low tone comes out at the level it went in.

    Samples before the first and after the last frame count as zero. Rates of zero or
    less, or a result no buffer can hold, give an empty buffer. Allocates. */
Buffer resampleBandLimited (const Buffer& source, double a, double b);

} // namespace qordsp
