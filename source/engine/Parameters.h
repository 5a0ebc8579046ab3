#pragma once

#include <array>
#include <atomic>

namespace quillon
{

/** The plug-in's 39 automatable parameters, by host index. */
namespace parameter
{
    enum Index
    {
        outputLevel,
        c1Cabinet, c1Microphone, c1MicPos, c1MicDistance, c1HPF, c1LMF, c1LMLevel, c1HMF, c1HMLevel, c1LPF, c1Level,
        c2Cabinet, c2Microphone, c2MicPos, c2MicDistance, c2HPF, c2LMF, c2LMLevel, c2HMF, c2HMLevel, c2LPF, c2Level,
        c1Mute, c2Mute,
        sampleRate,
        c1HPFBypass, c1LMFBypass, c1HMFBypass, c1LPFBypass,
        c2HPFBypass, c2LMFBypass, c2HMFBypass, c2LPFBypass,
        dynamics,
        c1extIRLoaded, c2extIRLoaded,
        c1Pan, c2Pan,
        count
    };

    /** Channel 2's parameter for a channel 1 parameter among 1 to 11 (cabinet to level). */
    constexpr int channel2 (int channel1Index) noexcept { return channel1Index + (c2Cabinet - c1Cabinet); }

    struct Info
    {
        const char* name;
        float defaultValue;
    };

    /** "sampleRate" reads as the engine rate over this, so hosts see it inside 0..1. */
    inline constexpr double sampleRateFullScale = 384000.0;

    /** Name and default of each parameter; "sampleRate" has no stored value of its own. */
    extern const std::array<Info, count> table;

    bool isValid (int index) noexcept;

    /** The index of a parameter name (exact match), or -1. */
    int indexOf (const char* name) noexcept;
}

/** Reads and writes a float that another thread reads or writes too: relaxed atomic
    access, so a reader sees the old or the new value, never a mixture. */
inline float readShared (const float& f) noexcept
{
    return std::atomic_ref<float> (const_cast<float&> (f)).load (std::memory_order_relaxed);
}

inline void writeShared (float& f, float value) noexcept
{
    std::atomic_ref<float> (f).store (value, std::memory_order_relaxed);
}

} // namespace quillon
