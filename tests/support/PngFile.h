#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::test
{

/** Writes 0xRRGGBB pixels, rows from the top, to a PNG file; false on failure. */
bool writePng (const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

} // namespace quillon::test
