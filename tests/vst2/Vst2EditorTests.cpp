// The editor as a VST2 host shows it: opened into the host's window,
// idled, closed and opened again. Runs under xvfb-run (and wine for the Windows build).
#include "Vst2Plugin.h"
#include "HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
    constexpr uint32_t hostBackground = 0xff00ff; // a colour the window never shows

    vst2::Plugin load() { return vst2::Plugin (QUILLON_VST2_PATH); }

    int pixelsOf (const std::vector<uint32_t>& pixels, uint32_t colour)
    {
        return (int) std::count (pixels.begin(), pixels.end(), colour);
    }

    /** Checks that the plug-in has one window in the host's, 810 x 600 at its origin, painted all over. */
    void expectEditorShown (const vst2::HostWindow& host)
    {
        const auto children = host.children();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].x, 0);
        EXPECT_EQ (children[0].y, 0);
        EXPECT_EQ (children[0].width, 810);
        EXPECT_EQ (children[0].height, 600);
        EXPECT_TRUE (children[0].viewable);

        const auto pixels = host.capture();
        EXPECT_EQ (pixelsOf (pixels, hostBackground), 0) << "the editor covers the host window";

        // The black line along the bottom of channel 1's photograph, row 331 from x 11 to 398.
        int black = 0;
        for (int x = 11; x < 399; ++x)
            black += pixels[(size_t) (331 * host.width() + x)] == 0 ? 1 : 0;
        EXPECT_EQ (black, 388);
    }
}

TEST (Vst2Editor, OpensInTheHostWindowClosesAndOpensAgain)
{
    auto plugin = load();
    EXPECT_TRUE (plugin.effect().flags & effFlagsHasEditor);
    EXPECT_EQ (plugin.editorSize(), std::make_pair (810, 600));

    vst2::HostWindow host (810, 600, hostBackground);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (plugin.openEditor (host.handle()));
        plugin.idleFor (400);
        expectEditorShown (host);

        plugin.closeEditor();
        plugin.idleFor (50);
        EXPECT_TRUE (host.children().empty()) << "the editor's window is gone";
    }
}

TEST (Vst2Editor, OpensAndClosesWhileAudioRuns)
{
    auto plugin = load();
    plugin.start (44100.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        const std::vector<std::vector<float>> input (2, std::vector<float> (512, 0.1f));
        while (running)
        {
            plugin.process (input, 2, 512);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    vst2::HostWindow host (810, 600, hostBackground);
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE (plugin.openEditor (host.handle()));
        plugin.idleFor (150);
        plugin.closeEditor();
        plugin.idleFor (20);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 10);
}
