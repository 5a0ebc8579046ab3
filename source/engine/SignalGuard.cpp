#include "SignalGuard.h"

#include <algorithm>
#include <cmath>

namespace quillon::signalGuard
{

void limitInput (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const auto x = samples[i];
        samples[i] = std::isfinite (x) ? std::clamp (x, -inputLimit, inputLimit) : 0.0f;
    }
}

void silenceNonFinite (float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
}

} // namespace quillon::signalGuard
