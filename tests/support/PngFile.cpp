#include "PngFile.h"

#include <png.h>

namespace quillon::test
{

bool writePng (const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
{
    std::vector<png_byte> rgb;
    rgb.reserve (pixels.size() * 3);

    for (const auto p : pixels)
    {
        rgb.push_back ((png_byte) (p >> 16));
        rgb.push_back ((png_byte) (p >> 8));
        rgb.push_back ((png_byte) p);
    }

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32) width;
    image.height = (png_uint_32) height;
    image.format = PNG_FORMAT_RGB;

    return png_image_write_to_file (&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

} // namespace quillon::test
