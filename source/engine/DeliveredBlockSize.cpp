#include "DeliveredBlockSize.h"

#include <algorithm>

namespace quillon
{

void DeliveredBlockSize::restart (double sampleRate) noexcept
{
    stretchSamples = std::max (1, (int) (sampleRate / 4.0));
    heardInStretch = 0;
    longestInStretch = 0;
    longestOfLastStretch.store (0, std::memory_order_relaxed);
}

void DeliveredBlockSize::heard (int n) noexcept
{
    longestInStretch = std::max (longestInStretch, n);
    heardInStretch += n;

    if (heardInStretch < stretchSamples)
        return;

    longestOfLastStretch.store (longestInStretch, std::memory_order_relaxed);
    heardInStretch = 0;
    longestInStretch = 0;
}

} // namespace quillon
