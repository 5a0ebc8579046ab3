#pragma once

#include "WakeSignal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace quillon
{

/** Loads what a channel's selection names when a host changes it, away from the thread
    that changed it: hosts write parameters from their audio thread too, and a load
    decodes a response and builds a convolution.

    A thread of its own serves requests as they arrive. A block rendered offline serves
    them itself first, waiting for a load under way, so an offline render plays a change
    from the next block on. Requests that arrive while a channel loads make one more
    load, of whatever the selection names then. */
class SelectionLoads
{
public:
    using Load = std::function<void (int channel)>;

    explicit SelectionLoads (Load loadChannel);

    /** Waits for a load under way. */
    ~SelectionLoads();

    SelectionLoads (const SelectionLoads&) = delete;
    SelectionLoads& operator= (const SelectionLoads&) = delete;

    /** Any thread, the audio thread included: takes no lock and allocates nothing. */
    void request (int channel) noexcept;

    /** Serves what was asked for on the calling thread. Never on a real-time thread. */
    void serveHere();

private:
    void serve (int channel);
    void run();

    const Load load;
    std::array<std::atomic<uint32_t>, 2> requested {};
    std::array<std::atomic<uint32_t>, 2> served {}; // written under serving
    std::mutex serving;
    std::atomic<bool> stopping { false };
    WakeSignal wake;
    std::thread thread;
};

} // namespace quillon
