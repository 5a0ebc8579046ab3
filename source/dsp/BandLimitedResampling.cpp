#include "BandLimitedResampling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace qordsp
{

namespace
{
    constexpr double passband = 0.95;      // cutoff as a share of the lower Nyquist frequency
    constexpr double zeroCrossings = 32.0; // kernel half-width in periods of that cutoff
    constexpr double kaiserBeta = 9.0;     // about 90 dB of stop-band rejection
    constexpr double guardCutoff = 0.9;    // of the lower Nyquist frequency
    constexpr int guardSections = 6;       // a 12th-order Butterworth low-pass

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

    /** A linear-phase kernel that cuts a sharp onset off at a lower rate rings before
        time zero, and the ringing is lost where the result starts: close-miked responses
        lost up to 2 dB from the top third of the band. A causal Butterworth low-pass run
        first, in double precision, removes what the kernel would ring on without any
        ringing before time zero of its own. Returns its delay at low frequencies, in
        samples, which the caller takes back so responses stay aligned whatever their rate. */
    double lowpassCausally (Buffer& buffer, double cutoff)
    {
        double delay = 0.0;
        const auto w = std::numbers::pi * cutoff;

        for (int section = 0; section < guardSections; ++section)
        {
            const auto q = 1.0 / (2.0 * std::cos (std::numbers::pi * (2 * section + 1) / (4.0 * guardSections)));
            const auto alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
            const auto b0 = (1.0 - c) / (2.0 * a0), b1 = (1.0 - c) / a0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
            delay += 1.0 - (a1 + 2.0 * a2) / (1.0 + a1 + a2); // numerator's centre minus denominator's

            for (int32_t channel = 0; channel < buffer.numChannels(); ++channel)
            {
                auto* x = buffer.channel (channel);
                double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

                for (int32_t i = 0; i < buffer.numFrames(); ++i)
                {
                    const auto y = b0 * (x[i] + x2) + b1 * x1 - a1 * y1 - a2 * y2;
                    x2 = x1, x1 = x[i], y2 = y1, y1 = y;
                    x[i] = (float) y;
                }
            }
        }

        return delay;
    }

    /** The interpolation kernel at a distance of d source samples. */
    class Kernel
    {
    public:
        explicit Kernel (double shareOfSourceBand)
            : bandwidth (shareOfSourceBand), halfWidth (zeroCrossings / shareOfSourceBand), windowScale (1.0 / besselI0 (kaiserBeta))
        {
        }

        double reach() const noexcept { return halfWidth; }

        double operator() (double d) const noexcept
        {
            const auto r = d / halfWidth;

            if (std::abs (r) >= 1.0)
                return 0.0;

            const auto x = std::numbers::pi * bandwidth * d;
            const auto sinc = x == 0.0 ? 1.0 : std::sin (x) / x;
            return bandwidth * sinc * besselI0 (kaiserBeta * std::sqrt (1.0 - r * r)) * windowScale;
        }

    private:
        double bandwidth, halfWidth, windowScale;
    };
}

Buffer resampleBandLimited (const Buffer& source, double a, double b)
{
    if (! (a > 0.0 && b > 0.0))
        return {};

    if (a == b)
        return source;

    const auto frames = std::trunc ((double) source.numFrames() * b / a);

    if (! (frames <= (double) std::numeric_limits<int32_t>::max()))
        return {};

    auto band = source;
    double guardDelay = 0.0;

    if (b < a)
    {
        band = Buffer (source.numChannels(), source.numFrames(), false);
        for (int32_t c = 0; c < source.numChannels(); ++c)
            std::copy_n (source.channel (c), source.numFrames(), band.channel (c));

        guardDelay = lowpassCausally (band, guardCutoff * b / a);
    }

    const auto n = band.numFrames();
    const auto step = a / b;
    const Kernel kernel (passband * std::min (1.0, b / a));
    Buffer result (source.numChannels(), (int32_t) frames, false);

    std::vector<double> weights;

    for (int32_t j = 0; j < result.numFrames(); ++j)
    {
        const auto position = (double) j * step + guardDelay;
        const auto first = std::max (0, (int32_t) std::ceil (position - kernel.reach()));
        const auto last = std::min (n - 1, (int32_t) std::floor (position + kernel.reach()));

        weights.clear();
        for (auto k = first; k <= last; ++k)
            weights.push_back (kernel (position - (double) k));

        for (int32_t c = 0; c < band.numChannels(); ++c)
        {
            double sum = 0.0;

            for (size_t k = 0; k < weights.size(); ++k)
                sum += (double) band.channel (c)[first + (int32_t) k] * weights[k];

            result.channel (c)[j] = (float) sum;
        }
    }

    return result;
}

} // namespace qordsp
