// Opens the plug-in's editor in a host window, as a VST2 host does, and writes
// what the window shows to a PNG.
//
//   vst2-editor-screenshot <libQuillon.so> <out.png> [index=value ...]
//
// Each index=value sets a parameter to a value from 0 to 1 through the host
// interface before the window opens. Needs an X display with 24-bit colour
// (xvfb-run -s "-screen 0 1024x768x24").
#include "EditorScreenshot.h"
#include "Vst2Plugin.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const auto request = quillon::test::readScreenshotRequest (argc, argv, false);
    if (! request)
        return 2;

    vst2::Plugin plugin (request->plugin);
    plugin.start (44100.0, 512);

    for (const auto& [index, value] : request->parameters)
        plugin.setParameter (index, std::strtof (value.c_str(), nullptr));

    const auto [width, height] = plugin.editorSize();
    quillon::test::HostWindow host (width, height, 0x000000);
    // A window that finds its display scaled once it is open grows through the host.
    plugin.resizeEditorWindow = [&host] (int w, int h) { host.resize (w, h); return true; };

    if (! plugin.openEditor (host.handle()))
    {
        std::fprintf (stderr, "the plug-in opened no editor\n");
        return 1;
    }

    plugin.idleFor (quillon::test::screenshotSettleMilliseconds);
    const bool written = quillon::test::writeScreenshot (host, request->png);
    plugin.closeEditor();
    plugin.idleFor (50);

    return written ? 0 : 1;
}
