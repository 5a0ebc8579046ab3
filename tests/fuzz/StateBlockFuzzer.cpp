// Feeds arbitrary bytes to the processor as a host's state block. A restore takes
// all of a block or none of it: whatever the reader refuses must leave the state as
// it was. Run with libFuzzer's memory limits (scripts/fuzz.sh).

#include "QuillonAudioProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Both live until the process ends: JUCE's own statics may be gone before ours would be destroyed.
    static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new QuillonAudioProcessor();
    juce::ignoreUnused (juce);

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    processor.setStateInformation (data, (int) size);
    processor.getStateInformation (after);

    if (quillon::savedState::readBlock (data, (int) size) == nullptr && after != before)
        __builtin_trap();

    return 0;
}
