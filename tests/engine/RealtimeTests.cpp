#include "AllocationCounter.h"
#include "ProcessorRig.h"
#include "ResponseNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quillon;
using quillon::test::ProcessorRig;
using quillon::test::noise;

namespace
{
    /** Runs the message loop (the processors' refresh and deferred frees) until done. */
    void pumpMessagesUntil (const std::atomic<bool>& done)
    {
        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

TEST (Realtime, TheAudioThreadNeitherAllocatesNorFreesWhileResponsesSwitchAndStatesRestore)
{
    ProcessorRig rig (2, 2, 44100.0, 128);
    juce::MemoryBlock state, carrying;
    rig.processor.getStateInformation (state);

    // And a project whose channel 1 plays the copy of a 48 kHz response it carries.
    auto settings = rig.processor.getStoredSettings();
    settings.externalLoaded[0] = true;
    settings.externalFiles[0] = juce::File ("/nowhere/cab.wav");
    settings.carried[0] = ExternalResponse { std::vector<float> (1115, 0.01f), 48000.0, "cab.wav" };
    savedState::writeBlock (*savedState::toXml (settings, true), carrying);

    std::atomic<bool> stop { false }, done { false };
    std::atomic<int64_t> blocks { 0 };
    allocations::Counts audioCounts;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        const auto input = noise (128);

        // The first blocks may grow nothing; count from a steady start.
        const allocations::CountingScope counting;

        while (! stop)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data(), 128);

            // Hosts automate selections from their audio thread: the loads go elsewhere.
            if (blocks % 16 == 3)
                rig.processor.setParameterValue (blocks % 32 == 3 ? parameter::c2Microphone : parameter::c1Cabinet,
                                                 selectionValue ((int) (blocks / 16) % 8));

            // Now and then the host bypasses the plug-in.
            if (blocks % 8 == 7)
                rig.processor.processBlockBypassed (buffer, midi);
            else
                rig.processor.processBlock (buffer, midi);
            ++blocks;
        }

        audioCounts = counting.counts();
    });

    std::thread switcher ([&]
    {
        for (int i = 0; i < 1000; ++i)
            rig.processor.loadBuiltInResponse (1 + i % 2, cabinetNames()[i % 20] + " U87 On Axis Close");
    });

    std::thread restorer ([&]
    {
        for (int i = 0; i < 100; ++i)
        {
            const auto& block = i % 2 == 0 ? state : carrying;
            rig.processor.setStateInformation (block.getData(), (int) block.getSize());
        }
    });

    std::thread waiter ([&]
    {
        switcher.join();
        restorer.join();
        std::this_thread::sleep_for (std::chrono::milliseconds (100)); // let the last fades finish
        stop = true;
        audio.join();
        done = true;
    });

    pumpMessagesUntil (done);
    waiter.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_EQ (audioCounts.allocations, 0);
    EXPECT_EQ (audioCounts.frees, 0);
    std::cout << "[ stress   ] " << blocks.load() << " blocks while 1000 responses switched, the audio thread changed selections"
              << " every 16 blocks and 100 states restored; "
              << audioCounts.allocations << " allocations, " << audioCounts.frees << " frees on the audio thread\n";
}

TEST (Realtime, InstancesAtDifferentRatesRenderAsTheyDoAlone)
{
    const auto input = noise (44100);

    auto renderAlone = [&] (double rate)
    {
        ProcessorRig rig (1, 2, rate, 256);
        return rig.render ({ input }, 256);
    };

    const auto alone44 = renderAlone (44100.0), alone96 = renderAlone (96000.0);

    std::atomic<bool> done { false };
    std::vector<float> together44, together96;

    std::thread churn ([&]
    {
        // Instances come and go on another thread while the two render.
        while (! done)
        {
            ProcessorRig passer (2, 2, 48000.0, 64);
            passer.render ({ noise (256), noise (256) }, 64);
        }
    });

    std::thread a ([&] { ProcessorRig rig (1, 2, 44100.0, 256); together44 = rig.render ({ input }, 256)[0]; });
    std::thread b ([&] { ProcessorRig rig (1, 2, 96000.0, 256); together96 = rig.render ({ input }, 256)[0]; });
    a.join();
    b.join();
    done = true;
    churn.join();

    EXPECT_EQ (together44, alone44[0]);
    EXPECT_EQ (together96, alone96[0]);
}
