#include "BenchResults.h"

#include "QuillonAudioProcessor.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 192000.0 };
    constexpr int instances = 8;
    constexpr int block = 512;

    /** Resident memory of this process in bytes (Linux), or 0 where unknown. */
    double residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        double pages = 0.0, resident = 0.0;
        if (! (statm >> pages >> resident))
            return 0.0;
        return resident * 4096.0;
    }

    /** What one more playing instance costs: several are made, prepared and run for a
        second each, so every buffer, response and FFT table they keep is touched. */
    double bytesPerInstance (double rate)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        std::vector<std::unique_ptr<QuillonAudioProcessor>> processors;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        const auto play = [&] (QuillonAudioProcessor& p)
        {
            p.setPlayConfigDetails (2, 2, rate, block);
            p.setNonRealtime (true); // no measuring thread growing the figures meanwhile
            p.prepareToPlay (rate, block);
            for (int b = 0; b < (int) rate / block; ++b)
            {
                buffer.clear();
                buffer.setSample (0, 0, 1.0f);
                p.processBlock (buffer, midi);
            }
        };

        // The first instance brings what every later one shares (code, artwork tables, FFT plans).
        processors.push_back (std::make_unique<QuillonAudioProcessor>());
        play (*processors.back());
        const auto before = residentBytes();

        for (int i = 0; i < instances; ++i)
        {
            processors.push_back (std::make_unique<QuillonAudioProcessor>());
            play (*processors.back());
        }

        return (residentBytes() - before) / instances;
    }

    void printInstanceMemory (const Results&)
    {
        std::printf ("\nResident memory of one more playing instance (stereo, blocks of %d, mean of %d):\n", block, instances);
        for (const auto rate : rates)
        {
            const auto bytes = bytesPerInstance (rate);
            if (bytes > 0.0)
                std::printf ("%8d Hz %10.2f MB\n", (int) rate, bytes / 1048576.0);
            else
                std::printf ("%8d Hz %10s\n", (int) rate, "-");
        }
    }
}

const Family instanceMemory { [] {}, printInstanceMemory };

} // namespace qordsp::bench
