#include "BenchResults.h"
#include "PluginConvolutions.h"
#include "UniformNoise.h"
#include "ZitaConvolver.h"

#include "Parameters.h"
#include "QuillonAudioProcessor.h"
#include "RealFft.h"
#include "Settings.h"

#include <array>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    constexpr int32_t blockSizes[] = { 64, 256, 1024 };

    /** Settings the whole plug-in runs with: its defaults, and one where every stage
        does audible work (equalisers boosting and cutting, both filters well inside the
        band, more dynamics). */
    struct Setting
    {
        const char* name;
        std::vector<std::pair<int, float>> values;
    };

    const std::array<Setting, 2> settings { {
        { "default", {} },
        { "active", { { quillon::parameter::c1HPF, 0.3f }, { quillon::parameter::c2HPF, 0.3f },
                      { quillon::parameter::c1LMLevel, 0.8f }, { quillon::parameter::c2LMLevel, 0.2f },
                      { quillon::parameter::c1HMLevel, 0.3f }, { quillon::parameter::c2HMLevel, 0.7f },
                      { quillon::parameter::c1LPF, 0.6f }, { quillon::parameter::c2LPF, 0.6f },
                      { quillon::parameter::dynamics, 0.7f } } },
    } };

    std::string name (const std::string& what, double rate, int32_t block)
    {
        return "engine/" + what + "/" + std::to_string ((int) rate) + "/" + std::to_string (block);
    }

    std::string graphName (const Setting& setting) { return std::string ("graph-") + setting.name; }

    /** The whole plug-in, stereo in and out. */
    void runGraph (benchmark::State& state, const Setting& setting, double rate, int32_t block)
    {
        const juce::ScopedJuceInitialiser_GUI juce; // the processor runs a timer
        QuillonAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.setNonRealtime (true); // no measuring thread beside the timed loop: measured here
        processor.prepareToPlay (rate, block);
        measureTransforms(); // as zita plans its own
        for (const auto& [index, value] : setting.values)
            processor.setParameterValue (index, value);

        const auto input = uniformNoise ((std::size_t) block, 1, 0.5f);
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

    /** The same four convolutions done by zita-convolver in its fastest configuration:
        the work no cabinet simulator of this kind can avoid. */
    void runZitaConvolutions (benchmark::State& state, double rate, int32_t block)
    {
        const auto response = defaultResponse (rate);
        const std::vector<float> taps (response.channel (0), response.channel (0) + response.numFrames());

        std::array<std::unique_ptr<Zita>, 4> convolvers;
        for (auto& convolver : convolvers)
        {
            convolver = std::make_unique<Zita> (taps, block);
            if (! convolver->ok())
            {
                state.SkipWithError ("zita-convolver refused the configuration");
                return;
            }
        }

        const auto x = uniformNoise ((std::size_t) block, 1, 0.5f);
        std::vector<float> y ((size_t) block);

        for (auto _ : state)
        {
            for (auto& convolver : convolvers)
                convolver->process (x.data(), y.data(), block);
            benchmark::DoNotOptimize (y.data());
        }
    }
}

void registerEngineBenchmarks()
{
    for (const auto rate : rates)
        for (const auto block : blockSizes)
        {
            for (const auto& setting : settings)
                addBenchmark (name (graphName (setting), rate, block), block,
                              [&setting, rate, block] (benchmark::State& s) { runGraph (s, setting, rate, block); });

            addBenchmark (name ("convolutions", rate, block), block, [=] (benchmark::State& s) { runPluginConvolutions (s, rate, block); });
            addBenchmark (name ("zita", rate, block), block, [=] (benchmark::State& s) { runZitaConvolutions (s, rate, block); });
        }
}

void printEngineTable (const Results& results)
{
    std::printf ("\nWhole plug-in, stereo (ns per sample frame), against its four convolutions done by zita-convolver\n"
                 "(one level, partition = block) and by our own convolution node alone:\n");
    std::printf ("%8s %6s %12s %14s %12s %14s %12s %14s\n", "rate", "block", "zita ns", "default ns", "default/zita",
                 "active ns", "active/zita", "default/ours");

    for (const auto rate : rates)
        for (const auto block : blockSizes)
        {
            const auto zita = name ("zita", rate, block);
            const auto byDefault = name (graphName (settings[0]), rate, block);
            const auto active = name (graphName (settings[1]), rate, block);

            std::printf ("%8d %6d %12s %14s %12s %14s %12s %14s\n", (int) rate, block, nanoseconds (results, zita).c_str(),
                         nanoseconds (results, byDefault).c_str(), ratio (results, byDefault, zita).c_str(),
                         nanoseconds (results, active).c_str(), ratio (results, active, zita).c_str(),
                         ratio (results, byDefault, name ("convolutions", rate, block)).c_str());
        }
}

const Family engine { registerEngineBenchmarks, printEngineTable };

} // namespace qordsp::bench
