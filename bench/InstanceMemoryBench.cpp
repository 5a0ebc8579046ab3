#include "BenchResults.h"

#include "QuillonAudioProcessor.h"

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <vector>

namespace qordsp::bench
{

namespace
{
    constexpr double rates[] = { 44100.0, 192000.0 };
    constexpr int instances = 8;
    constexpr int block = 512;

    struct Usage
    {
        double heap = 0.0;     // bytes the allocator has handed out and not taken back
        double resident = 0.0; // pages of the process in memory
    };

    /** This process's memory (glibc on Linux; zeros elsewhere). */
    Usage usage()
    {
        Usage now;
       #if defined (__GLIBC__)
        const auto info = mallinfo2();
        now.heap = (double) (info.uordblks + info.hblkhd);
       #endif
        std::ifstream statm ("/proc/self/statm");
        double pages = 0.0, resident = 0.0;
        if (statm >> pages >> resident)
            now.resident = resident * 4096.0;
        return now;
    }

    /** What one more playing instance costs: several are made, prepared and run for a
        second each, so every buffer, response and FFT table they keep is touched. */
    Usage bytesPerInstance (double rate)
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
        const auto before = usage();

        for (int i = 0; i < instances; ++i)
        {
            processors.push_back (std::make_unique<QuillonAudioProcessor>());
            play (*processors.back());
        }

        const auto after = usage();
        return { (after.heap - before.heap) / instances, (after.resident - before.resident) / instances };
    }

    void printInstanceMemory (const Results&)
    {
        std::printf ("\nMemory of one more playing instance (stereo, blocks of %d, mean of %d; MB):\n", block, instances);
        std::printf ("%10s %12s %12s\n", "rate", "allocated", "resident");
        for (const auto rate : rates)
        {
            const auto [heap, resident] = bytesPerInstance (rate);
            std::printf ("%10d %12.2f %12.2f\n", (int) rate, heap / 1048576.0, resident / 1048576.0);
        }
    }
}

const Family instanceMemory { [] {}, printInstanceMemory };

} // namespace qordsp::bench
