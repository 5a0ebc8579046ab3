// Opens the plug-in's editor view in a host window, as a VST3 host does, and writes
// what the window shows to a PNG.
//
//   vst3-editor-screenshot [--scale FACTOR] <Quillon.vst3> <out.png> [index=text ...]
//
// Each index=text sets the parameter at that index, to the value the controller reads
// from the text, through the host interface before the window opens; --scale is the
// host's content scale factor. Needs an X display with
// 24-bit colour (xvfb-run -s "-screen 0 1700x1300x24").
#include "EditorScreenshot.h"
#include "Vst3Editor.h"

#include <cstdio>

int main (int argc, char** argv)
{
    const auto request = quillon::test::readScreenshotRequest (argc, argv, true);
    if (! request)
        return 2;

    vst3::Plugin plugin (request->plugin);
    plugin.start (44100.0, 512);

    // The changes go with the next block, as a host's automation does.
    for (const auto& [index, text] : request->parameters)
    {
        const auto id = plugin.parameterId (index);
        const auto value = plugin.parameterValueForText (id, text);
        if (value < 0.0)
        {
            std::fprintf (stderr, "parameter %d has no value \"%s\"\n", index, text.c_str());
            return 2;
        }
        plugin.setParameter (id, value);
    }
    plugin.process (std::vector<std::vector<float>> (2, std::vector<float> (512)), 2, 512);

    vst3::Editor editor (plugin);
    if (request->scale != 1.0f && ! editor.setContentScale (request->scale))
    {
        std::fprintf (stderr, "the editor takes no content scale\n");
        return 1;
    }

    const auto [width, height] = editor.size();
    quillon::test::HostWindow host (width, height, 0x000000);

    if (! editor.attach (host))
    {
        std::fprintf (stderr, "the editor would not go into the host window\n");
        return 1;
    }

    vst3::idleFor (quillon::test::screenshotSettleMilliseconds);
    const bool written = quillon::test::writeScreenshot (host, request->png);
    editor.remove();
    vst3::idleFor (50);

    return written ? 0 : 1;
}
