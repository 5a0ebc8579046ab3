#include "EditorScreenshot.h"
#include "PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillon::test
{

std::optional<ScreenshotRequest> readScreenshotRequest (int argc, char** argv, bool takesScale)
{
    ScreenshotRequest request;
    int next = 1;

    if (takesScale && next + 1 < argc && std::strcmp (argv[next], "--scale") == 0)
    {
        request.scale = std::strtof (argv[next + 1], nullptr);
        next += 2;
    }

    if (argc - next < 2 || ! (request.scale > 0.0f))
    {
        std::fprintf (stderr, "usage: %s %s<plugin> <out.png> [index=value ...]\n", argv[0], takesScale ? "[--scale FACTOR] " : "");
        return std::nullopt;
    }

    request.plugin = argv[next++];
    request.png = argv[next++];

    for (; next < argc; ++next)
    {
        const char* equals = std::strchr (argv[next], '=');
        if (equals == nullptr)
        {
            std::fprintf (stderr, "not index=value: %s\n", argv[next]);
            return std::nullopt;
        }
        request.parameters.emplace_back (std::atoi (argv[next]), equals + 1);
    }

    return request;
}

bool writeScreenshot (const HostWindow& window, const std::string& path)
{
    if (writePng (path, window.capture(), window.width(), window.height()))
        return true;

    std::fprintf (stderr, "could not write %s\n", path.c_str());
    return false;
}

} // namespace quillon::test
