#include "BenchResults.h"
#include "PluginConvolutions.h"
#include "UniformNoise.h"

#include "Parameters.h"
#include "QuillonAudioProcessor.h"
#include "RealFft.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
    constexpr int32_t blockSizes[] = { 16, 32, 64, 128, 256, 1024, 4096 };
    constexpr int32_t referenceBlock = 1024;
    constexpr int32_t largeAnnouncement = 8192; // what many hosts announce, whatever they deliver

    std::string name (const std::string& what, double rate, int32_t block)
    {
        return "blocks/" + what + "/" + std::to_string ((int) rate) + "/" + std::to_string (block);
    }

    enum class Chain { whole, impulseResponses };

    /** Plays a second of blocks with the message loop running between them, as a host's
        first second of playback would: whatever the processor does after seeing the
        blocks that arrive is done before the timing starts. */
    void settle (QuillonAudioProcessor& processor, juce::AudioBuffer<float>& buffer, double rate)
    {
        juce::MidiBuffer midi;

        for (int quarter = 0; quarter < 4; ++quarter)
        {
            for (int played = 0; played < (int) rate / 4; played += buffer.getNumSamples())
                processor.processBlock (buffer, midi);

            juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
        }
    }

    /** A unit impulse as a response file at rate: convolving with it costs next to
        nothing, so a chain playing it shows what the rest of the graph costs. */
    juce::File impulseResponseFile (double rate)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("quillon-bench-impulse-" + juce::String ((int) rate) + ".wav");
        juce::AudioBuffer<float> impulse (1, 1);
        impulse.setSample (0, 0, 1.0f);

        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (impulse, 0, 1);
        return file;
    }

    /** The plug-in at its defaults, stereo, told to expect blocks of announced samples
        and given blocks of block. With impulse responses, both channels play a unit
        impulse as their own response. */
    void runProcessor (benchmark::State& state, Chain chain, double rate, int32_t announced, int32_t block)
    {
        const juce::ScopedJuceInitialiser_GUI juce; // the processor runs a timer
        QuillonAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, rate, announced);
        processor.setNonRealtime (true); // no measuring thread beside the timed loop: measured here

        if (chain == Chain::impulseResponses)
        {
            const auto impulse = impulseResponseFile (rate);
            for (int channel = 1; channel <= 2; ++channel)
                processor.setExternalFile (channel, impulse);
            processor.setParameterValue (quillon::parameter::c1extIRLoaded, 1.0f);
            processor.setParameterValue (quillon::parameter::c2extIRLoaded, 1.0f);
        }

        processor.prepareToPlay (rate, announced);

        const auto input = uniformNoise ((std::size_t) block, 1, 0.5f);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), block);

        settle (processor, buffer, rate);
        measureTransforms(); // as a playing plug-in does on its own thread

        for (auto _ : state)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data(), block);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }

    /** Nanoseconds per block that do not depend on its length, from a straight line
        through the cost per block at the smallest and the reference block. */
    std::string perBlockCost (const Results& results, const std::string& what, double rate)
    {
        const auto small = results.find (name (what, rate, blockSizes[0]));
        const auto large = results.find (name (what, rate, referenceBlock));

        if (small == results.end() || large == results.end())
            return "-";

        const double n1 = blockSizes[0], n2 = referenceBlock;
        const auto c1 = small->second * n1, c2 = large->second * n2;
        const auto perSample = (c2 - c1) / (n2 - n1);
        char text[32];
        std::snprintf (text, sizeof (text), "%.0f", c1 - perSample * n1);
        return text;
    }
}

void registerBlockSizeBenchmarks()
{
    for (const auto rate : rates)
        for (const auto block : blockSizes)
        {
            addBenchmark (name ("whole", rate, block), block,
                          [=] (benchmark::State& s) { runProcessor (s, Chain::whole, rate, block, block); });
            addBenchmark (name ("announced-" + std::to_string (largeAnnouncement), rate, block), block,
                          [=] (benchmark::State& s) { runProcessor (s, Chain::whole, rate, largeAnnouncement, block); });
            addBenchmark (name ("impulse", rate, block), block,
                          [=] (benchmark::State& s) { runProcessor (s, Chain::impulseResponses, rate, block, block); });
            addBenchmark (name ("convolutions", rate, block), block, [=] (benchmark::State& s) { runPluginConvolutions (s, rate, block); });
        }
}

void printBlockSizeTable (const Results& results)
{
    const auto announced = "announced-" + std::to_string (largeAnnouncement);

    std::printf ("\nWhole plug-in by block size, stereo, defaults (ns per stereo frame). /%d: against blocks of %d in\n"
                 "this run. announced %d: the host announces %d and delivers the block; /told: against a host that\n"
                 "announces the block it delivers. Impulse: both channels convolve with a unit impulse, so that the\n"
                 "rest of the chain shows. Convolutions: the four alone, and their share of the whole:\n",
                 referenceBlock, referenceBlock, largeAnnouncement, largeAnnouncement);
    std::printf ("%6s %6s %10s %7s %14s %7s %16s %14s %7s\n", "rate", "block", "whole", "/1024", "announced 8192", "/told",
                 "impulse", "convolutions", "share");

    for (const auto rate : rates)
    {
        for (const auto block : blockSizes)
        {
            const auto whole = name ("whole", rate, block);
            const auto large = name (announced, rate, block);
            const auto convolutions = name ("convolutions", rate, block);

            std::printf ("%6d %6d %10s %7s %14s %7s %16s %14s %7s\n", (int) rate, block, nanoseconds (results, whole).c_str(),
                         ratio (results, whole, name ("whole", rate, referenceBlock)).c_str(), nanoseconds (results, large).c_str(),
                         ratio (results, large, whole).c_str(), nanoseconds (results, name ("impulse", rate, block)).c_str(),
                         nanoseconds (results, convolutions).c_str(), ratio (results, convolutions, whole).c_str());
        }
    }

    std::printf ("\nCost per block whatever its length (ns; from blocks of %d and %d):\n", blockSizes[0], referenceBlock);
    std::printf ("%6s %10s %16s\n", "rate", "whole", "impulse");
    for (const auto rate : rates)
        std::printf ("%6d %10s %16s\n", (int) rate, perBlockCost (results, "whole", rate).c_str(),
                     perBlockCost (results, "impulse", rate).c_str());
}

const Family blockSizeFamily { registerBlockSizeBenchmarks, printBlockSizeTable };

} // namespace qordsp::bench
