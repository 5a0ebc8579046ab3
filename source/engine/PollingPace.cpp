#include "PollingPace.h"

namespace quillon
{

PollingPace::PollingPace (int fastestMilliseconds, int slowestMilliseconds, int quietMillisecondsBeforeSlowing) noexcept
    : fastest (fastestMilliseconds),
      slowest (slowestMilliseconds),
      quietLooksBeforeSlowing (quietMillisecondsBeforeSlowing / fastestMilliseconds),
      current (fastestMilliseconds)
{
}

int PollingPace::afterLook (bool foundChange) noexcept
{
    if (foundChange)
        quietLooks = 0;
    else if (quietLooks < quietLooksBeforeSlowing)
        ++quietLooks;

    current = quietLooks < quietLooksBeforeSlowing ? fastest : slowest;
    return current;
}

} // namespace quillon
