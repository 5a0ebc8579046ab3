// Opens the plug-in's editor in a host window, as a VST2 host does, and writes
// what the window shows to a PNG.
//
//   vst2-editor-screenshot <libQuillon.so> <out.png> [index=value ...]
//
// Each index=value sets a parameter through the host interface before the
// window opens. Needs an X display with 24-bit colour (xvfb-run -s "-screen 0 1024x768x24").
#include "Vst2Plugin.h"
#include "HostWindow.h"
#include "PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <plugin.so> <out.png> [index=value ...]\n", argv[0]);
        return 2;
    }

    vst2::Plugin plugin (argv[1]);
    plugin.start (44100.0, 512);

    for (int i = 3; i < argc; ++i)
    {
        const char* equals = std::strchr (argv[i], '=');
        if (equals == nullptr)
        {
            std::fprintf (stderr, "not index=value: %s\n", argv[i]);
            return 2;
        }
        plugin.setParameter (std::atoi (argv[i]), std::strtof (equals + 1, nullptr));
    }

    const auto [width, height] = plugin.editorSize();
    quillon::test::HostWindow host (width, height, 0x000000);

    if (! plugin.openEditor (host.handle()))
    {
        std::fprintf (stderr, "the plug-in opened no editor\n");
        return 1;
    }

    plugin.idleFor (1500); // the editor's first refreshes select the cabinets and set the knobs
    const bool written = quillon::test::writePng (argv[2], host.capture(), host.width(), host.height());
    plugin.closeEditor();
    plugin.idleFor (50);

    if (! written)
    {
        std::fprintf (stderr, "could not write %s\n", argv[2]);
        return 1;
    }

    return 0;
}
