// The window's pictures decoded ahead of its first paint.
#include "ArtworkWarmUp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace quillon;

TEST (ArtworkWarmUp, EndingLeavesThePictureBeingDecodedToItsThreadWhichThenLetsGo)
{
    // A decode that holds until released stands for a large picture on a busy machine.
    static const unsigned char byte = 0;
    std::promise<void> begun, release;
    const auto released = release.get_future().share();
    std::atomic<int> decodes { 0 };

    {
        ArtworkWarmUp warmUp ({ ImageBytes { &byte, 1 }, ImageBytes { &byte, 1 } }, [&] (ImageBytes)
        {
            if (decodes++ == 0)
                begun.set_value();

            released.wait();
            return juce::Image();
        });

        begun.get_future().wait();
    } // would wait here for the release that never comes

    EXPECT_EQ (ArtworkWarmUp::endedStillDecoding(), 1);
    release.set_value();

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (ArtworkWarmUp::endedStillDecoding() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    EXPECT_EQ (ArtworkWarmUp::endedStillDecoding(), 0);
    EXPECT_EQ (decodes, 1); // the thread took no further picture once its warm-up had ended
}
