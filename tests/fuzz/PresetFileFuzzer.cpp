// Feeds arbitrary bytes to the preset reader as a preset file's text. A preset is
// taken whole or not at all, and what it gives reads into settings that save again.
// Run with libFuzzer's memory limits (scripts/fuzz.sh).

#include "PresetFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto contents = quillon::presets::parse (juce::MemoryBlock (data, size));

    if (contents.malformed && contents.settings != nullptr)
        __builtin_trap();

    if (contents.settings != nullptr)
    {
        quillon::StoredSettings settings;

        if (! quillon::savedState::fromXml (*contents.settings, settings))
            __builtin_trap();

        quillon::savedState::toXml (settings, false)->toString();
    }

    return 0;
}
