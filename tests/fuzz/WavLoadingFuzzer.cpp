// Feeds arbitrary bytes to the external impulse-response loader as a WAV file. Run
// with libFuzzer's memory limits (scripts/fuzz.sh) so that an allocation without
// bound fails as surely as a crash.

#include "IRLoader.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quillon-fuzz-" + juce::String (getpid()) + ".wav");
    file.replaceWithData (data, size);

    quillon::IRLoader loader;

    for (const auto rate : { 44100.0, 96000.0, 32000.0 })
    {
        const auto response = loader.loadFromFile (file, rate);

        if (response.numFrames() > quillon::IRLoader::maxResponseSamples)
            __builtin_trap();
    }

    return 0;
}
