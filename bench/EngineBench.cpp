#include "BenchResults.h"

#include "Convolution.h"
#include "IRLoader.h"
#include "QuillonAudioProcessor.h"
#include "RawInput.h"
#include "ResponseCatalogue.h"
#include "Settings.h"

#include <cstdio>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    constexpr int32_t blockSizes[] = { 64, 256, 1024 };

    std::string name (const char* what, double rate, int32_t block)
    {
        return std::string ("engine/") + what + "/" + std::to_string ((int) rate) + "/" + std::to_string (block);
    }

    std::vector<float> noise (int32_t n)
    {
        std::vector<float> x ((size_t) n);
        uint32_t seed = 1;
        for (auto& v : x)
            v = (float) ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
        return x;
    }

    /** The whole plug-in, stereo in and out, with its default settings. */
    void runGraph (benchmark::State& state, double rate, int32_t block)
    {
        const juce::ScopedJuceInitialiser_GUI juce; // the processor runs a timer
        QuillonAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);

        const auto input = noise (block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data(), block);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    /** The baseline: the graph's four convolutions (two channels of two cabinet
        channels) with the default response, alone. */
    void runConvolutions (benchmark::State& state, double rate, int32_t block)
    {
        Settings context;
        context.setSampleRate (rate);
        context.setBlockSize (block);
        const SettingsScope scope (context);

        const juce::String responseName ("1960 121 On Axis Close");
        quillon::IRLoader loader;
        const auto response = loader.loadFromMemory (quillon::ResponseCatalogue::bytes (responseName),
                                                     quillon::ResponseCatalogue::size (responseName), rate);
        auto input = RawInput (2);
        auto convolutions = concatenate (QorIPPConvolve (input, response), QorIPPConvolve (input, response));

        const auto x = noise (block);
        uint32_t time = 0;

        for (auto _ : state)
        {
            input.node (0)->setInput (x.data(), 0);
            input.node (0)->setInput (x.data(), 1);
            convolutions.processBlock (block, time);
            time += (uint32_t) block;
            benchmark::DoNotOptimize (convolutions.node (3)->outputSamples());
        }
    }
}

void registerEngineBenchmarks()
{
    for (const auto rate : rates)
        for (const auto block : blockSizes)
        {
            addBenchmark (name ("graph", rate, block), block, [=] (benchmark::State& s) { runGraph (s, rate, block); });
            addBenchmark (name ("convolutions", rate, block), block, [=] (benchmark::State& s) { runConvolutions (s, rate, block); });
        }
}

void printEngineTable (const Results& results)
{
    std::printf ("\nWhole graph, stereo, default settings (ns per sample frame; graph / its four convolutions alone):\n");
    std::printf ("%8s %6s %14s %14s\n", "rate", "block", "graph ns/smp", "graph/convs");

    for (const auto rate : rates)
        for (const auto block : blockSizes)
            std::printf ("%8d %6d %14s %14s\n", (int) rate, block, nanoseconds (results, name ("graph", rate, block)).c_str(),
                         ratio (results, name ("graph", rate, block), name ("convolutions", rate, block)).c_str());
}

const Family engine { registerEngineBenchmarks, printEngineTable };

} // namespace qordsp::bench
