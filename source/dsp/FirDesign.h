#pragma once

#include <cstdint>
#include <vector>

namespace qordsp
{

/** Linear-phase low-pass taps: the ideal (sinc) response for cutoff (relative to the
    sample rate, 0.5 being Nyquist) centred between the ends, times the generalised
    Blackman window w(k) = (α + 1)/2 − cos(2πk/(n − 1))/2 − (α/2) cos(4πk/(n − 1))
    with α = −0.5 / (1 + cos(2π/(n − 1))), scaled to a gain of 1 at DC. Computed in
    double precision, exactly symmetric; tapCount at least 2. */
std::vector<double> blackmanLowpass (double cutoff, int32_t tapCount);

} // namespace qordsp
