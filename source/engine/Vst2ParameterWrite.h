#pragma once

#include <cstdint>

namespace quillon::vst2
{

/** A vendor-specific VST2 call by which our entry point hands a parameter write
    straight to the processor (index: this code, value: the parameter, opt: the
    value). JUCE's wrapper drops a write of the value a parameter reads back, and
    "sampleRate" reads back the engine rate, not what was written to it. */
inline constexpr int32_t writeParameterCode = 0x514c7770; // "QLwp"

} // namespace quillon::vst2
