// Feeds arbitrary bytes to quillon-render's reading of its input files: the checks
// that open an input (WAV, AIFF or FLAC), reading its samples, and loading it as a
// response file. Run with libFuzzer's memory limits (scripts/fuzz.sh).

#include "AudioInput.h"
#include "IRLoader.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("quillon-render-fuzz-" + juce::String (getpid()));
    file.replaceWithData (data, size);

    for (const auto maxChannels : { 2u, quillon::IRLoader::maxChannels })
    {
        auto opened = quillon::AudioInput::open (file, maxChannels);

        if (auto* input = std::get_if<quillon::AudioInput> (&opened))
        {
            if (input->frames > input->reader->lengthInSamples)
                __builtin_trap();

            // The renderer reads every frame present; a few blocks show the reading is sound.
            const int block = 4096;
            juce::AudioBuffer<float> buffer ((int) input->reader->numChannels, block);

            for (juce::int64 position = 0; position < juce::jmin (input->frames, (juce::int64) 4 * block); position += block)
                input->reader->read (&buffer, 0, (int) juce::jmin ((juce::int64) block, input->frames - position), position, true, true);
        }
    }

    quillon::IRLoader loader;
    if (loader.loadFromFile (file, 96000.0).numFrames() > quillon::IRLoader::maxResponseSamples)
        __builtin_trap();

    return 0;
}
