#include "BandLimitedResampling.h"
#include "MinimumPhaseKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qordsp
{

namespace
{
    /** Times in samples of the lower rate, the kernel's own unit. */
    struct Steps
    {
        Steps (double a, double b) : lower (std::min (a, b)), source (lower / a), result (lower / b) {}
        double lower, source, result;
    };

    /** Where result sample 0 reads the kernel: late by delay at low frequencies. At
        most a result sample after the kernel's time zero, since the sample before it
        then reads the kernel at time zero or earlier, where it holds nothing. */
    double resultStart (const MinimumPhaseKernel& kernel, Steps steps, double delay) noexcept
    {
        return std::min (kernel.delay() - delay * steps.lower, steps.result);
    }
}

double minimumResamplingDelay (double a, double b)
{
    const Steps steps (a, b);
    return (MinimumPhaseKernel::shared().delay() - steps.result) / steps.lower;
}

double resampledFrames (int32_t frames, double a, double b, double delay)
{
    const auto& kernel = MinimumPhaseKernel::shared();
    const Steps steps (a, b);

    // A source that ends on a sound that has not died away rings on after its last
    // frame: cutting that off would take several dB from the top octave.
    return std::trunc ((double) frames * b / a) + std::ceil ((kernel.reach() - resultStart (kernel, steps, delay)) / steps.result);
}

Buffer resampleBandLimited (const Buffer& source, double a, double b, double delay)
{
    if (! (a > 0.0 && b > 0.0))
        return {};

    if (a == b && delay == 0.0)
        return source;

    const auto frames = resampledFrames (source.numFrames(), a, b, delay);

    if (! (frames <= (double) std::numeric_limits<int32_t>::max()))
        return {};

    const auto& kernel = MinimumPhaseKernel::shared();
    const Steps steps (a, b);
    const auto start = resultStart (kernel, steps, delay);
    const auto n = source.numFrames();
    Buffer result (source.numChannels(), (int32_t) frames, false);
    std::vector<double> weights;

    for (int32_t j = 0; j < result.numFrames(); ++j)
    {
        const auto time = (double) j * steps.result + start;
        const auto first = std::max (0, (int32_t) std::floor ((time - kernel.reach()) / steps.source) + 1);
        const auto last = std::min (n - 1, (int32_t) std::floor (time / steps.source));

        weights.clear();
        for (auto k = first; k <= last; ++k)
            weights.push_back (kernel (time - (double) k * steps.source) * steps.source);

        for (int32_t c = 0; c < source.numChannels(); ++c)
        {
            double sum = 0.0;

            for (size_t k = 0; k < weights.size(); ++k)
                sum += (double) source.channel (c)[first + (int32_t) k] * weights[k];

            result.channel (c)[j] = (float) sum;
        }
    }

    return result;
}

} // namespace qordsp
