// The editor as a VST2 host shows it: opened into the host's window,
// idled, closed and opened again. Runs under xvfb-run (and wine for the Windows build).
#include "Vst2Plugin.h"
#include "HostWindow.h"
#include "UserZoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
    using quillon::test::UserZoom;

    constexpr uint32_t hostBackground = 0xff00ff; // a colour the window never shows

    vst2::Plugin load() { return vst2::Plugin (QUILLON_VST2_PATH); }

    int pixelsOf (const std::vector<uint32_t>& pixels, uint32_t colour)
    {
        return (int) std::count (pixels.begin(), pixels.end(), colour);
    }

    /** Checks that the plug-in has one window in the host's, 810 x 600 at its origin, painted all over. */
    void expectEditorShown (const quillon::test::HostWindow& host)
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

    /** Checks that the plug-in's one window in the host's is width x height and the host's is
        the same size, painted all over. */
    void expectEditorCovers (const quillon::test::HostWindow& host, int width, int height)
    {
        EXPECT_EQ (host.width(), width);
        EXPECT_EQ (host.height(), height);
        const auto children = host.children();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].width, width);
        EXPECT_EQ (children[0].height, height);
        EXPECT_EQ (pixelsOf (host.capture(), hostBackground), 0) << "the editor covers the host window";
    }

}

TEST (Vst2Editor, OpensInTheHostWindowClosesAndOpensAgain)
{
    auto plugin = load();
    EXPECT_TRUE (plugin.effect().flags & effFlagsHasEditor);
    EXPECT_EQ (plugin.editorSize(), std::make_pair (810, 600));

    quillon::test::HostWindow host (810, 600, hostBackground);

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

TEST (Vst2Editor, OpensAtTheZoomTheUserChose)
{
    struct Case { int percent, width, height; };
    for (const auto c : { Case { 75, 608, 450 }, Case { 125, 1012, 750 }, Case { 150, 1215, 900 }, Case { 200, 1620, 1200 } })
    {
        SCOPED_TRACE (c.percent);
        const UserZoom zoom (c.percent);

        auto plugin = load();
        EXPECT_EQ (plugin.editorSize(), std::make_pair (c.width, c.height));

        quillon::test::HostWindow host (c.width, c.height, hostBackground);
        ASSERT_TRUE (plugin.openEditor (host.handle()));
        plugin.idleFor (400);
        expectEditorCovers (host, c.width, c.height);

        plugin.closeEditor();
        plugin.idleFor (50);
    }
}

TEST (Vst2Editor, FollowsTheScaleTheHostAsksForTimesTheZoom)
{
   #ifdef _WIN32
    GTEST_SKIP() << "on Windows the plug-in takes its scale from the display the window is on";
   #endif

    // The window at 75 % is 608 x 450; the host shows that twice the size.
    const UserZoom zoom (75);
    auto plugin = load();
    plugin.setContentScale (2.0f);
    const auto [width, height] = plugin.editorSize();
    EXPECT_EQ (width, 1216);
    EXPECT_EQ (height, 900);

    quillon::test::HostWindow host (width, height, hostBackground);
    plugin.resizeEditorWindow = [&host] (int w, int h) { host.resize (w, h); return true; };
    ASSERT_TRUE (plugin.openEditor (host.handle()));
    plugin.idleFor (400);
    expectEditorCovers (host, 1216, 900);

    // A window moved to a screen of another scale is resized through the host.
    plugin.setContentScale (1.0f);
    plugin.idleFor (400);
    EXPECT_EQ (plugin.editorSize(), std::make_pair (608, 450));
    expectEditorCovers (host, 608, 450);

    plugin.closeEditor();
    plugin.idleFor (50);
}

// The Windows build under a display scaled by wine (tests/windows/wine.sh run-at-scale),
// which names the scale in QUILLON_DISPLAY_SCALE: the window grows to it once it is
// open and knows its display, through the host.
TEST (Vst2Editor, FollowsTheDisplaysScale)
{
    const auto* percentText = std::getenv ("QUILLON_DISPLAY_SCALE");
    if (percentText == nullptr)
        GTEST_SKIP() << "runs where QUILLON_DISPLAY_SCALE names the display's scale in percent";

    const auto percent = std::atoi (percentText);
    const auto width = (int) std::lround (810 * percent / 100.0), height = (int) std::lround (600 * percent / 100.0);

    const UserZoom zoom (100);
    auto plugin = load();
    quillon::test::HostWindow host (810, 600, hostBackground);
    plugin.resizeEditorWindow = [&host] (int w, int h) { host.resize (w, h); return true; };
    ASSERT_TRUE (plugin.openEditor (host.handle()));
    plugin.idleFor (600);
    expectEditorCovers (host, width, height);

    plugin.closeEditor();
    plugin.idleFor (50);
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

    quillon::test::HostWindow host (810, 600, hostBackground);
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
