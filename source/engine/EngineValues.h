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

    EngineValues();
    EngineValues (const EngineValues&) = delete;
    EngineValues& operator= (const EngineValues&) = delete;

    Channel c1 {}, c2 {};
    float outputGain = 0.0f, dynamicsAmount = 0.0f;

    /** The engine value a parameter drives, or nullptr (selections, "sampleRate", the flags). */
    float* forParameter (int index) noexcept { return links[(size_t) index].target; }

    /** The engine value for a parameter value, in single precision. */
    static float derive (int index, float v) noexcept;

    /** Derives every engine value from a full set of parameter values. */
    void deriveAll (const std::array<float, parameter::count>& values) noexcept;

    /** Stores the derived value of one parameter where it differs; true if it did.
        The audio thread calls it for every parameter at every block. */
    bool refresh (int index, float v) noexcept
    {
        const auto& link = links[(size_t) index];

        if (link.target == nullptr)
            return false;

        const auto derived = link.derivation (v);

        if (readShared (*link.target) == derived)
            return false;

        writeShared (*link.target, derived);
        return true;
    }

private:
    /** A parameter's engine value: scale × parameter + offset. */
    struct Derivation
    {
        float scale = 1.0f;
        float offset = 0.0f;

        float operator() (float v) const noexcept { return scale * v + offset; }
    };

    struct Link
    {
        float* target = nullptr;
        Derivation derivation;
    };

    static Derivation derivationFor (int index) noexcept;
    float* fieldFor (int index) noexcept;

    std::array<Link, parameter::count> links;
};

} // namespace quillon
