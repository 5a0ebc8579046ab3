#pragma once

#include <chrono>
#include <thread>

namespace quillon::test
{

/** How a host runs a plug-in: bouncing offline as fast as it can, or playing in real
    time, one block per block's worth of time. */
enum class Pace { offline, realTime };

inline const char* nameOf (Pace pace) { return pace == Pace::offline ? "offline" : "real time"; }

/** Sleeps a block's worth of time in real time; nothing offline. */
inline void keepPace (Pace pace, int blockSize, double rate)
{
    if (pace == Pace::realTime)
        std::this_thread::sleep_for (std::chrono::duration<double> (blockSize / rate));
}

} // namespace quillon::test
