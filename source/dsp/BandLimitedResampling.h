#pragma once

#include "Buffer.h"

namespace qordsp
{

/** Converts every channel of source from rate a to rate b with a minimum-phase kernel
    cut off at the lower of the two Nyquist frequencies, so nothing above it folds back
    when the rate drops and no images appear when it rises. A linear-phase kernel would
    ring before time zero, and a response starting with a spike would lose that ringing
    where the result starts (up to 4 dB across the band); a causal kernel puts it after,
    and nothing is lost.

    The result is late by delay seconds at low frequencies: at least the delay a causal
    kernel cannot avoid (minimumResamplingDelay), and more when asked, so responses
    from different rates can line up. With equal rates and no delay the result is the
    source itself; with a delay, equal rates pass the kernel too. The result has
    trunc(N × b / a) frames (N the source's), then as many as the kernel rings on after
    the source's last frame. Amplitudes are kept: a low tone comes out at the level it
    went in.

    Samples before the first and after the last frame count as zero. Rates of zero or
    less, or a result no buffer can hold, give an empty buffer. Allocates. */
Buffer resampleBandLimited (const Buffer& source, double a, double b, double delay);

/** The least delay of resampleBandLimited from rate a to rate b, in seconds: the
    kernel's own, less one result sample (the earliest a result can start without
    losing anything): one to two samples of the lower rate. */
double minimumResamplingDelay (double a, double b);

/** How many frames resampleBandLimited makes of frames from rate a to rate b (both
    above zero) with that delay, as a double, so a caller can refuse absurd lengths
    before any is made. */
double resampledFrames (int32_t frames, double a, double b, double delay);

} // namespace qordsp
