#pragma once

#include <atomic>

namespace quillon
{

/** The block length a host actually delivers, which many hosts keep far below the
    maximum they announce. The audio thread reports every block; any other thread may
    read the longest block of the last stretch of about a quarter second of audio, so a
    host that splits some of its cycles into shorter pieces still counts as delivering
    its usual length. */
class DeliveredBlockSize
{
public:
    /** Forgets what was heard; not while the audio thread reports blocks. */
    void restart (double sampleRate) noexcept;

    /** Audio thread: a block of n samples was delivered. */
    void heard (int n) noexcept;

    /** The longest block of the last complete stretch; 0 before one was heard. */
    int usual() const noexcept { return longestOfLastStretch.load (std::memory_order_relaxed); }

private:
    int stretchSamples = 11025;
    int heardInStretch = 0;
    int longestInStretch = 0;
    std::atomic<int> longestOfLastStretch { 0 };
};

} // namespace quillon
