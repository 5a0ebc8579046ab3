#pragma once

#include "HostWindow.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test
{

/** What a screenshot program is asked for: the plug-in, the PNG to write, the parameters
    a host sets before the window opens (index, and a value as the format's program reads
    it), and the host's content scale where the format has one. */
struct ScreenshotRequest
{
    std::string plugin, png;
    std::vector<std::pair<int, std::string>> parameters;
    float scale = 1.0f;
};

/** Reads `[--scale FACTOR] <plugin> <out.png> [index=value ...]`, --scale only where
    takesScale; says what is wrong on stderr and returns nothing when they do not parse. */
std::optional<ScreenshotRequest> readScreenshotRequest (int argc, char** argv, bool takesScale);

/** Long enough for the editor's first refreshes to select the cabinets and set the knobs,
    on a busy machine too: the first paint also reads the fonts and decodes the pictures
    at twice the size when zoomed. */
constexpr int screenshotSettleMilliseconds = 3000;

/** Writes what the window shows to a PNG; false, said on stderr, when it cannot. */
bool writeScreenshot (const HostWindow& window, const std::string& path);

} // namespace quillon::test
