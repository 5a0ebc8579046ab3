#pragma once

namespace quillon
{

/** How long a poll on the message thread waits before its next look: the fastest
    interval while what it watches changes, the slowest once a while has passed without
    a change, and the fastest again from the first change it finds. Waking less often
    while nothing moves keeps an idle plug-in nearly free of wake-ups. */
class PollingPace
{
public:
    PollingPace (int fastestMilliseconds, int slowestMilliseconds, int quietMillisecondsBeforeSlowing) noexcept;

    /** Told whether the look just made found a change; the interval until the next one. */
    int afterLook (bool foundChange) noexcept;

    int interval() const noexcept { return current; }

private:
    int fastest, slowest, quietLooksBeforeSlowing;
    int quietLooks = 0;
    int current;
};

} // namespace quillon
