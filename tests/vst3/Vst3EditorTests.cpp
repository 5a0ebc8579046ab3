// The editor as a VST3 host shows it: the controller's view embedded in the host's
// window, sized by the user's zoom and the host's content scale, removed and created
// again. Runs under xvfb-run (and wine for the Windows build).
#include "Vst3Editor.h"
#include "UserZoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace
{
    using quillon::test::HostWindow;
    using quillon::test::UserZoom;
    using Size = std::pair<int, int>;

    constexpr uint32_t hostBackground = 0xff00ff; // a colour the window never shows

    vst3::Plugin load() { return vst3::Plugin (QUILLON_VST3_PATH); }

    std::string describe (int percent, float scale)
    {
        std::ostringstream text;
        text << percent << " % at scale " << scale;
        return text.str();
    }

    Size sizeOf (const HostWindow& host) { return { host.width(), host.height() }; }

    bool screenHolds (const HostWindow& host, Size size)
    {
        const auto [width, height] = host.screenSize();
        return size.first <= width && size.second <= height;
    }


    /** Checks that the plug-in has one window in the host's, at its origin and of its
        size, painted all over. */
    void expectEditorCovers (const HostWindow& host)
    {
        const auto children = host.children();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].x, 0);
        EXPECT_EQ (children[0].y, 0);
        EXPECT_EQ (Size (children[0].width, children[0].height), sizeOf (host));
        EXPECT_TRUE (children[0].viewable);

        const auto pixels = host.capture();
        EXPECT_EQ (std::count (pixels.begin(), pixels.end(), hostBackground), 0) << "the editor covers the host window";
    }

    /** Each size the view asked for since the given request, which the window must have followed. */
    void expectResizedTo (const vst3::Editor& editor, size_t from, Size size)
    {
        const auto& requests = editor.resizeRequests();
        ASSERT_GT (requests.size(), from) << "the view asked for a size";
        for (auto i = from; i < requests.size(); ++i)
            EXPECT_EQ (requests[i], size) << "request " << i;
    }

    /** After a change of scale: the view asked for size (since the given request) and
        reports it, and the host's window has that size and is painted all over. */
    void expectShownAt (const vst3::Editor& editor, const HostWindow& host, size_t from, Size size)
    {
        expectResizedTo (editor, from, size);
        EXPECT_EQ (editor.size(), size);
        EXPECT_EQ (sizeOf (host), size);
        expectEditorCovers (host);
    }
}

TEST (Vst3Editor, OpensInTheHostWindowClosesAndOpensAgain)
{
    auto plugin = load();
    HostWindow host (810, 600, hostBackground);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        {
            vst3::Editor editor (plugin);
            EXPECT_TRUE (editor.supportsThisPlatform());
            EXPECT_EQ (editor.size(), Size (810, 600));

            ASSERT_TRUE (editor.attach (host));
            vst3::idleFor (400);
            EXPECT_EQ (editor.size(), Size (810, 600));
            EXPECT_EQ (sizeOf (host), Size (810, 600));
            expectEditorCovers (host);

            // The black line along the bottom of channel 1's photograph, row 331 from x 11 to 398.
            const auto pixels = host.capture();
            EXPECT_EQ (std::count (pixels.begin() + 331 * 810 + 11, pixels.begin() + 331 * 810 + 399, 0u), 388);

            editor.remove();
        }
        vst3::idleFor (50);
        EXPECT_TRUE (host.children().empty()) << "the editor's window is gone";
    }
}

TEST (Vst3Editor, OpensAtTheZoomTheUserChose)
{
    UserZoom zoom (100);
    std::string tooLarge;

    struct Case { int percent, width, height; };
    for (const auto c : { Case { 75, 608, 450 }, Case { 125, 1012, 750 }, Case { 150, 1215, 900 }, Case { 200, 1620, 1200 } })
    {
        SCOPED_TRACE (c.percent);
        zoom.set (c.percent);

        auto plugin = load();
        vst3::Editor editor (plugin);
        EXPECT_EQ (editor.size(), Size (c.width, c.height));

        HostWindow host (c.width, c.height, hostBackground);
        if (! screenHolds (host, { c.width, c.height }))
        {
            tooLarge += ", " + std::to_string (c.percent) + " %";
            continue;
        }

        ASSERT_TRUE (editor.attach (host));
        vst3::idleFor (400);
        expectResizedTo (editor, 0, { c.width, c.height });
        expectEditorCovers (host);
        editor.remove();
    }

    if (! tooLarge.empty())
        GTEST_SKIP() << "the display cannot hold the window at " << tooLarge.substr (2);
}

// The host's scale enlarges the window on top of the user's zoom. The sizes are the
// display's pixels, in which the host sizes its window.
TEST (Vst3Editor, TheHostsContentScaleMultipliesWithTheZoom)
{
    UserZoom zoom (100);
    std::string tooLarge;

    struct Case { int percent; float scale; int width, height; };
    for (const auto c : { Case { 100, 1.5f, 1215, 900 }, Case { 75, 1.25f, 760, 563 }, Case { 75, 2.0f, 1216, 900 },
                          Case { 125, 1.5f, 1518, 1125 }, Case { 150, 1.25f, 1519, 1125 } })
    {
        SCOPED_TRACE (describe (c.percent, c.scale));
        zoom.set (c.percent);

        auto plugin = load();
        vst3::Editor editor (plugin);
        HostWindow host (editor.size().first, editor.size().second, hostBackground);
        if (! screenHolds (host, { c.width, c.height }))
        {
            tooLarge += ", " + describe (c.percent, c.scale);
            continue;
        }

        ASSERT_TRUE (editor.attach (host));
        vst3::idleFor (400);

        const auto before = editor.resizeRequests().size();
        ASSERT_TRUE (editor.setContentScale (c.scale));
        vst3::idleFor (400);

        expectShownAt (editor, host, before, { c.width, c.height });
        editor.remove();
    }

    if (! tooLarge.empty())
        GTEST_SKIP() << "the display cannot hold the window at " << tooLarge.substr (2);
}

// Some hosts set the scale first and open the window at the size the view then reports.
TEST (Vst3Editor, TakesAContentScaleSetBeforeItOpens)
{
   #ifdef _WIN32
    GTEST_SKIP() << "JUCE 7.0.5's VST3 wrapper on Windows drops a scale set before attached() for the window's own DPI scale";
   #endif

    UserZoom zoom (100);

    struct Case { int percent; float scale; int width, height; };
    for (const auto c : { Case { 100, 1.5f, 1215, 900 }, Case { 125, 1.5f, 1518, 1125 } })
    {
        SCOPED_TRACE (describe (c.percent, c.scale));
        zoom.set (c.percent);

        auto plugin = load();
        vst3::Editor editor (plugin);
        ASSERT_TRUE (editor.setContentScale (c.scale));
        EXPECT_EQ (editor.size(), Size (c.width, c.height));

        HostWindow host (c.width, c.height, hostBackground);
        const auto before = editor.resizeRequests().size();
        ASSERT_TRUE (editor.attach (host));
        vst3::idleFor (400);

        expectShownAt (editor, host, before, { c.width, c.height });
        editor.remove();
    }
}

TEST (Vst3Editor, FollowsTheHostsScaleWhileOpen)
{
    auto plugin = load();
    vst3::Editor editor (plugin);
    HostWindow host (810, 600, hostBackground);
    ASSERT_TRUE (editor.attach (host));
    vst3::idleFor (400);

    struct Step { float scale; int width, height; };
    for (const auto step : { Step { 1.5f, 1215, 900 }, Step { 2.0f, 1620, 1200 }, Step { 1.0f, 810, 600 } })
    {
        SCOPED_TRACE (step.scale);
        if (! screenHolds (host, { step.width, step.height }))
            GTEST_SKIP() << "the display cannot hold the window at scale " << step.scale;

        const auto before = editor.resizeRequests().size();
        ASSERT_TRUE (editor.setContentScale (step.scale));
        vst3::idleFor (400);

        expectShownAt (editor, host, before, { step.width, step.height });
    }

    editor.remove();
}
