// The editor as a VST2 host shows it: opened into the host's window,
// idled, closed and opened again. Runs under xvfb-run (and wine for the Windows build).
#include "Vst2Plugin.h"
#include "HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
    constexpr uint32_t hostBackground = 0xff00ff; // a colour the window never shows

   #ifdef _WIN32
    constexpr const char* applicationDataVariable = "APPDATA";
    constexpr const char* applicationDataFolder = "";
   #else
    constexpr const char* applicationDataVariable = "HOME";
    constexpr const char* applicationDataFolder = ".config";
   #endif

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
   #ifdef _WIN32
    GTEST_SKIP() << "the wine display (1024 x 768) cannot hold the window above 100 %";
   #endif

    // The zoom is the user's, kept beside the preset folder in the application-data folder.
    const auto* appData = std::getenv (applicationDataVariable);
    ASSERT_NE (appData, nullptr);
    const auto folder = std::filesystem::path (appData) / applicationDataFolder;
    std::filesystem::create_directories (folder);

    // Gone afterwards whatever happens: the other tests open the window at 100 %.
    struct Settings
    {
        std::filesystem::path file;
        ~Settings() { std::filesystem::remove (file); }
    } const settings { folder / "Quillon3.settings" };

    struct Case { int percent, width, height; };
    for (const auto c : { Case { 75, 608, 450 }, Case { 150, 1215, 900 }, Case { 200, 1620, 1200 } })
    {
        SCOPED_TRACE (c.percent);
        std::ofstream (settings.file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"zoom\" val=\""
                                 << c.percent << "\"/>\n</PROPERTIES>\n";

        auto plugin = load();
        EXPECT_EQ (plugin.editorSize(), std::make_pair (c.width, c.height));

        quillon::test::HostWindow host (c.width, c.height, hostBackground);
        ASSERT_TRUE (plugin.openEditor (host.handle()));
        plugin.idleFor (400);

        const auto children = host.children();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].width, c.width);
        EXPECT_EQ (children[0].height, c.height);
        EXPECT_EQ (pixelsOf (host.capture(), hostBackground), 0) << "the editor covers the host window";

        plugin.closeEditor();
        plugin.idleFor (50);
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
