#pragma once

#include "Parameters.h"

namespace quillon
{

/** Settings in engineering units, read by the signal graph once per block through
    pointers, so every field keeps its address for the processor's lifetime. */
struct EngineValues
{
    struct Channel
    {
        float highPassHz, lowMidHz, lowMidDb, highMidHz, highMidDb, lowPassHz, gain, mute;
        float highPassBypass, lowMidBypass, highMidBypass, lowPassBypass;
        float pan;
    };

    Channel c1, c2;
    float outputGain, dynamicsAmount;

    /** The engine value a parameter drives, or nullptr (selections, "sampleRate", the flags). */
    float* forParameter (int index) noexcept;

    /** The engine value for a parameter value, in single precision. */
    static float derive (int index, float v) noexcept;

    /** Derives every engine value from a full set of parameter values. */
    void deriveAll (const std::array<float, parameter::count>& values) noexcept;

    /** Stores the derived value of one parameter where it differs; true if it did. */
    bool refresh (int index, float v) noexcept;
};

} // namespace quillon
