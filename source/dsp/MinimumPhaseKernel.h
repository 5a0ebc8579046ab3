#pragma once

#include <vector>

namespace qordsp
{

/** A low-pass interpolation kernel with nothing before time zero: a Kaiser-windowed
    sinc cut off at the Nyquist frequency, made minimum phase. Its magnitude is the
    windowed sinc's (flat within 0.02 dB up to 0.4 of the rate, more than 55 dB down from
    0.6), and its energy comes as early as a causal kernel's can, so a response whose
    first sample is a spike loses nothing to the start of the result. Time is counted in
    samples of the rate whose Nyquist frequency it cuts at; the kernel integrates to 1
    over that time. */
class MinimumPhaseKernel
{
public:
    /** Made on first use, in a few milliseconds (allocates); read-only afterwards. */
    static const MinimumPhaseKernel& shared();

    /** The kernel at time t, interpolated between points 1/64 of a sample apart; 0 before
        time zero and from reach() on. */
    double operator() (double t) const noexcept;

    double reach() const noexcept;

    /** How late the kernel passes low frequencies (its group delay there). */
    double delay() const noexcept;

private:
    MinimumPhaseKernel();

    std::vector<double> points;
    double lowFrequencyDelay = 0.0;
};

} // namespace qordsp
