#include "EngineValues.h"

namespace quillon
{

using namespace parameter;

EngineValues::EngineValues()
{
    for (int i = 0; i < parameter::count; ++i)
    {
        links[(size_t) i] = { fieldFor (i), derivationFor (i) };
    }
}

float* EngineValues::fieldFor (int index) noexcept
{
    auto* channel = (index >= c2Cabinet && index <= c2Level) || index == c2Mute || index == c2Pan
                        || (index >= c2HPFBypass && index <= c2LPFBypass) ? &c2 : &c1;

    switch (index)
    {
        case outputLevel:   return &outputGain;
        case dynamics:      return &dynamicsAmount;
        case c1HPF: case c2HPF:             return &channel->highPassHz;
        case c1LMF: case c2LMF:             return &channel->lowMidHz;
        case c1LMLevel: case c2LMLevel:     return &channel->lowMidDb;
        case c1HMF: case c2HMF:             return &channel->highMidHz;
        case c1HMLevel: case c2HMLevel:     return &channel->highMidDb;
        case c1LPF: case c2LPF:             return &channel->lowPassHz;
        case c1Level: case c2Level:         return &channel->gain;
        case c1Mute: case c2Mute:           return &channel->mute;
        case c1HPFBypass: case c2HPFBypass: return &channel->highPassBypass;
        case c1LMFBypass: case c2LMFBypass: return &channel->lowMidBypass;
        case c1HMFBypass: case c2HMFBypass: return &channel->highMidBypass;
        case c1LPFBypass: case c2LPFBypass: return &channel->lowPassBypass;
        case c1Pan: case c2Pan:             return &channel->pan;
        default:                            return nullptr;
    }
}

EngineValues::Derivation EngineValues::derivationFor (int index) noexcept
{
    switch (index)
    {
        case c1HPF: case c2HPF:         return { 100.0f, 20.0f };
        case c1LMF: case c2LMF:         return { 500.0f, 100.0f };
        case c1LMLevel: case c2LMLevel:
        case c1HMLevel: case c2HMLevel: return { 12.0f, -6.0f };
        case c1HMF: case c2HMF:         return { 9500.0f, 500.0f };
        case c1LPF: case c2LPF:         return { 7000.0f, 7000.0f };
        case c1Pan: case c2Pan:         return { 2.0f, -1.0f };
        default:                        return {};
    }
}

float EngineValues::derive (int index, float v) noexcept
{
    return derivationFor (index) (v);
}

void EngineValues::deriveAll (const std::array<float, parameter::count>& values) noexcept
{
    for (int i = 0; i < parameter::count; ++i)
        if (auto* target = forParameter (i))
            writeShared (*target, derive (i, readShared (values[(size_t) i])));
}

} // namespace quillon
