#include "BenchResults.h"
#include "UniformNoise.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    constexpr int blockSizes[] = { 32, 64 };
    constexpr int largeAnnouncement = 8192; // what many hosts announce, whatever they deliver
    constexpr int framesPerIteration = 4096;

    const char* const formats[] = { "vst2", "vst3" };

    std::string name (const std::string& format, int announced, double rate, int block)
    {
        return "host/" + format + "/" + std::to_string (announced) + "/" + std::to_string ((int) rate) + "/" + std::to_string (block);
    }

    /** Runs the real plug-in binary as a host does: told the rate and the announced
        block size, then given blocks of block. A second of audio is played first, in
        real time, so that whatever the plug-in does after seeing the blocks that arrive
        is done before the timing starts. */
    template <typename Plugin>
    void runPlugin (benchmark::State& state, Plugin& plugin, double rate, int announced, int block)
    {
        plugin.setArrangement (2, 2);
        plugin.start (rate, announced);

        const std::vector<std::vector<float>> input { uniformNoise (framesPerIteration, 1, 0.25f), uniformNoise (framesPerIteration, 2, 0.25f) };
        const std::chrono::duration<double> realTime (framesPerIteration / rate);

        for (int played = 0; played < (int) rate; played += framesPerIteration)
        {
            const auto started = std::chrono::steady_clock::now();
            plugin.process (input, 2, block);
            std::this_thread::sleep_until (started + realTime);
        }

        for (auto _ : state)
            benchmark::DoNotOptimize (plugin.process (input, 2, block));

        plugin.stop();
    }
}

void registerHostBlockSizeBenchmarks()
{
    for (const std::string format : formats)
        for (const auto rate : rates)
            for (const auto block : blockSizes)
                for (const auto announced : { block, largeAnnouncement })
                    addBenchmark (name (format, announced, rate, block), framesPerIteration, [=] (benchmark::State& s)
                    {
                        if (format == "vst2")
                        {
                            vst2::Plugin plugin (QUILLON_VST2_PATH);
                            runPlugin (s, plugin, rate, announced, block);
                        }
                        else
                        {
                            vst3::Plugin plugin (QUILLON_VST3_PATH);
                            runPlugin (s, plugin, rate, announced, block);
                        }
                    });
}

void printHostBlockSizeTable (const Results& results)
{
    std::printf ("\nThe plug-in binaries in our hosts (ns per stereo frame): told the block they deliver, or told %d\n"
                 "and delivering the same block; the ratio is what announcing %d costs:\n", largeAnnouncement, largeAnnouncement);
    std::printf ("%6s %6s %6s %10s %14s %7s\n", "format", "rate", "block", "told", "announced 8192", "ratio");

    for (const std::string format : formats)
        for (const auto rate : rates)
            for (const auto block : blockSizes)
            {
                const auto told = name (format, block, rate, block), large = name (format, largeAnnouncement, rate, block);
                std::printf ("%6s %6d %6d %10s %14s %7s\n", format.c_str(), (int) rate, block, nanoseconds (results, told).c_str(),
                             nanoseconds (results, large).c_str(), ratio (results, large, told).c_str());
            }
}

const Family hostBlockSizes { registerHostBlockSizeBenchmarks, printHostBlockSizeTable };

} // namespace qordsp::bench
