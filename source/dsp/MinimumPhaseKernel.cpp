#include "MinimumPhaseKernel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace qordsp
{

namespace
{
    // A gentle cut, centred on the Nyquist frequency, keeps the kernel's delay short
    // (a causal kernel is the later the deeper and steeper it cuts): flat to 0.4 of
    // the rate, where the response is heard, and more than 55 dB down from 0.6.
    constexpr double cutoff = 0.5;         // cycles per sample
    constexpr double zeroCrossings = 12.0; // of the sinc on each side of its centre
    constexpr double kaiserBeta = 5.0;
    constexpr int pointsPerSample = 64;
    constexpr size_t transformSize = 1 << 16; // long enough that the cepstrum does not wrap
    constexpr double stopBandFloor = 1.0e-10; // the log of the stop band's zeros would be infinite

    using Spectrum = std::vector<std::complex<double>>;

    double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; term > 1.0e-12 * sum; ++k)
        {
            const auto half = x / (2.0 * k);
            term *= half * half;
            sum += term;
        }

        return sum;
    }

    /** The linear-phase prototype, centred in its points. */
    std::vector<double> windowedSinc()
    {
        const auto half = (int) (zeroCrossings / (2.0 * cutoff) * pointsPerSample);
        std::vector<double> taps ((size_t) (2 * half + 1));

        for (int i = -half; i <= half; ++i)
        {
            const auto t = (double) i / pointsPerSample, r = (double) i / half;
            const auto x = 2.0 * std::numbers::pi * cutoff * t;
            const auto sinc = i == 0 ? 1.0 : std::sin (x) / x;
            taps[(size_t) (i + half)] = sinc * besselI0 (kaiserBeta * std::sqrt (1.0 - r * r));
        }

        return taps;
    }

    /** An in-place radix-2 FFT in double precision; the inverse is scaled by 1 / size.
        Made once per process, so plain code serves better than a planned library. */
    void transform (Spectrum& x, bool inverse)
    {
        const auto n = x.size();

        for (size_t i = 1, j = 0; i < n; ++i)
        {
            auto bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j ^= bit;

            if (i < j)
                std::swap (x[i], x[j]);
        }

        Spectrum twiddles (n / 2);
        for (size_t k = 0; k < n / 2; ++k)
            twiddles[k] = std::polar (1.0, (inverse ? 2.0 : -2.0) * std::numbers::pi * (double) k / (double) n);

        for (size_t length = 2; length <= n; length <<= 1)
            for (size_t start = 0; start < n; start += length)
                for (size_t k = 0; k < length / 2; ++k)
                {
                    const auto even = x[start + k], odd = x[start + k + length / 2] * twiddles[k * (n / length)];
                    x[start + k] = even + odd;
                    x[start + k + length / 2] = even - odd;
                }

        if (inverse)
            for (auto& value : x)
                value /= (double) n;
    }

    /** The minimum-phase kernel with the prototype's magnitude, by the real cepstrum:
        folding the cepstrum onto positive times turns the log magnitude into the log of
        a causal spectrum whose zeros all lie inside the unit circle. */
    std::vector<double> minimumPhase (const std::vector<double>& prototype)
    {
        Spectrum x (transformSize);
        std::copy (prototype.begin(), prototype.end(), x.begin());
        transform (x, false);

        double largest = 0.0;
        for (const auto& v : x)
            largest = std::max (largest, std::abs (v));

        for (auto& v : x)
            v = std::log (std::max (std::abs (v), stopBandFloor * largest));

        transform (x, true);

        for (size_t i = 1; i < transformSize / 2; ++i)
            x[i] = 2.0 * x[i].real();

        std::fill (x.begin() + transformSize / 2 + 1, x.end(), 0.0);
        x[0] = x[0].real();
        x[transformSize / 2] = x[transformSize / 2].real();
        transform (x, false);

        for (auto& v : x)
            v = std::exp (v);

        transform (x, true);

        std::vector<double> kernel (prototype.size());
        for (size_t i = 0; i < kernel.size(); ++i)
            kernel[i] = x[i].real();

        return kernel;
    }
}

MinimumPhaseKernel::MinimumPhaseKernel()
    : points (minimumPhase (windowedSinc()))
{
    double sum = 0.0, moment = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
        sum += points[i], moment += points[i] * (double) i;

    lowFrequencyDelay = moment / sum / pointsPerSample; // the centroid of a kernel that passes DC

    for (auto& p : points)
        p *= pointsPerSample / sum;
}

const MinimumPhaseKernel& MinimumPhaseKernel::shared()
{
    static const MinimumPhaseKernel kernel;
    return kernel;
}

double MinimumPhaseKernel::delay() const noexcept
{
    return lowFrequencyDelay;
}

double MinimumPhaseKernel::reach() const noexcept
{
    return (double) (points.size() - 1) / pointsPerSample;
}

double MinimumPhaseKernel::operator() (double t) const noexcept
{
    const auto x = t * pointsPerSample;

    if (! (x >= 0.0 && x < (double) (points.size() - 1)))
        return 0.0;

    const auto i = (size_t) x;
    const auto f = x - (double) i;
    return (1.0 - f) * points[i] + f * points[i + 1];
}

} // namespace qordsp
