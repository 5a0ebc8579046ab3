#include "Parameters.h"

#include <cstring>

namespace quillon::parameter
{

const std::array<Info, count> table { {
    { "outputLevel", 0.5f },
    { "c1Cabinet", 0.01f }, { "c1Microphone", 0.01f }, { "c1MicPos", 0.01f }, { "c1MicDistance", 0.01f },
    { "c1HPF", 0.0f }, { "c1LMF", 0.4f }, { "c1LMLevel", 0.5f }, { "c1HMF", 7.0f / 19.0f }, { "c1HMLevel", 0.5f },
    { "c1LPF", 1.0f }, { "c1Level", 0.5f },
    { "c2Cabinet", 0.01f }, { "c2Microphone", 0.01f }, { "c2MicPos", 0.01f }, { "c2MicDistance", 0.01f },
    { "c2HPF", 0.0f }, { "c2LMF", 0.4f }, { "c2LMLevel", 0.5f }, { "c2HMF", 7.0f / 19.0f }, { "c2HMLevel", 0.5f },
    { "c2LPF", 1.0f }, { "c2Level", 0.5f },
    { "c1Mute", 0.0f }, { "c2Mute", 0.0f },
    { "sampleRate", 0.0f },
    { "c1HPFBypass", 0.0f }, { "c1LMFBypass", 0.0f }, { "c1HMFBypass", 0.0f }, { "c1LPFBypass", 0.0f },
    { "c2HPFBypass", 0.0f }, { "c2LMFBypass", 0.0f }, { "c2HMFBypass", 0.0f }, { "c2LPFBypass", 0.0f },
    { "dynamics", 0.5f },
    { "c1extIRLoaded", 0.0f }, { "c2extIRLoaded", 0.0f },
    { "c1Pan", 0.5f }, { "c2Pan", 0.5f },
} };

bool isValid (int index) noexcept
{
    return index >= 0 && index < count;
}

int indexOf (const char* name) noexcept
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp (table[(size_t) i].name, name) == 0)
            return i;

    return -1;
}

} // namespace quillon::parameter
