// Every embedded picture is a PNG of the size and pixel format the editor
// draws it at: read from the PNG header (IHDR) of the embedded bytes.

#include "ArtworkCatalogue.h"
#include "EmbeddedFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace quillon;

namespace
{
    constexpr int rgb = 2;   // PNG colour types
    constexpr int rgba = 6;

    struct PngHeader
    {
        bool valid = false;
        std::uint32_t width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlace = 0;
        bool endsWithIend = false;
    };

    std::uint32_t bigEndian32 (const unsigned char* p)
    {
        return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
    }

    PngHeader readHeader (const unsigned char* data, int size)
    {
        static const unsigned char signature[8] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        PngHeader h;
        if (data == nullptr || size < 8 + 25 + 12)
            return h;
        for (int i = 0; i < 8; ++i)
            if (data[i] != signature[i])
                return h;
        // the first chunk must be IHDR with 13 bytes of data
        if (bigEndian32 (data + 8) != 13 || std::string (reinterpret_cast<const char*> (data + 12), 4) != "IHDR")
            return h;
        h.valid = true;
        h.width = bigEndian32 (data + 16);
        h.height = bigEndian32 (data + 20);
        h.bitDepth = data[24];
        h.colourType = data[25];
        h.interlace = data[28];
        const auto* end = data + size - 12;
        h.endsWithIend = bigEndian32 (end) == 0 && std::string (reinterpret_cast<const char*> (end + 4), 4) == "IEND";
        return h;
    }

    struct Expected
    {
        const char* name;      // embedded name
        std::uint32_t width, height;
        int colourType;
        int frames;
        std::uint32_t frameHeight;
    };

    void checkImage (const Expected& e)
    {
        SCOPED_TRACE (e.name);
        const auto* f = embeddedImages().find (e.name);
        ASSERT_NE (f, nullptr) << "not embedded";
        const auto h = readHeader (f->data, f->size);
        ASSERT_TRUE (h.valid) << "not a PNG with an IHDR chunk first";
        EXPECT_EQ (h.width, e.width);
        EXPECT_EQ (h.height, e.height);
        EXPECT_EQ (h.bitDepth, 8);
        EXPECT_EQ (h.colourType, e.colourType);
        EXPECT_EQ (h.interlace, 0);
        EXPECT_TRUE (h.endsWithIend) << "truncated";
        EXPECT_EQ (h.height / std::uint32_t (e.frames), e.frameHeight);
    }
}

TEST (ArtworkImageFormat, FixedImagesOfTheWindow)
{
    const Expected images[] {
        { "ui/background",   810,   600, rgb,    1, 600 },
        { "ui/eq_panel",     390,   149, rgba,   1, 149 },
        { "ui/knob_hpf",      80,  9144, rgba, 127,  72 },
        { "ui/knob_lpf",      80,  9525, rgba, 127,  75 },
        { "ui/knob_lmf",      83,  9144, rgba, 127,  72 },
        { "ui/knob_hmf",      63,  9144, rgba, 127,  72 },
        { "ui/knob_lmlevel",  69,  8255, rgba, 127,  65 },
        { "ui/knob_hmlevel",  72,  8255, rgba, 127,  65 },
        { "ui/knob_level",    78, 10668, rgba, 127,  84 },
        { "ui/knob_small",    26,  3302, rgba, 127,  26 },
        { "ui/pan",           65,   945, rgb,   63,  15 },
        { "ui/mute_off",      24,    15, rgba,   1,  15 },
        { "ui/mute_on",       24,    15, rgba,   1,  15 },
        { "ui/lamp_on",       11,    11, rgba,   1,  11 },
        { "ui/lamp_off",      11,    11, rgba,   1,  11 },
    };
    for (const auto& e : images)
        checkImage (e);
}

TEST (ArtworkImageFormat, StripsDivideIntoWholeFrames)
{
    // Every knob frame is as large as the knob's bounds; the pan strip has one
    // spare frame below the 62 the pan controls use.
    for (const auto& info : uiImages())
    {
        SCOPED_TRACE (info.embeddedName);
        EXPECT_EQ (info.height % info.frames, 0);
    }
    EXPECT_EQ (uiImageInfo (UiImage::panStrip).height / uiImageInfo (UiImage::panStrip).frames, 15);
}

TEST (ArtworkImageFormat, CatalogueDescribesTheEmbeddedImages)
{
    for (const auto& info : uiImages())
        checkImage ({ info.embeddedName, std::uint32_t (info.width), std::uint32_t (info.height),
                      info.hasAlpha ? rgba : rgb, info.frames, std::uint32_t (info.height / info.frames) });
}

TEST (ArtworkImageFormat, PhotographsAreOpaqueAndOverlaysTransparent)
{
    for (const auto& e : artwork::table())
    {
        const bool photo = e.embeddedName.rfind ("photos/", 0) == 0;
        checkImage ({ e.embeddedName.c_str(), 388, 252, photo ? rgb : rgba, 1, 252 });
    }
}

TEST (ArtworkImageFormat, NoStrayImagesAreEmbedded)
{
    // 15 fixed images, 20 photographs, 7 sets of 48 overlays
    const auto& t = embeddedImages();
    int ui = 0, photos = 0, overlays = 0;
    for (int i = 0; i < t.count; ++i)
    {
        const std::string name = t.files[i].name;
        ui += name.rfind ("ui/", 0) == 0;
        photos += name.rfind ("photos/", 0) == 0;
        overlays += name.rfind ("overlays/set", 0) == 0;
    }
    EXPECT_EQ (ui, uiImageCount);
    EXPECT_EQ (photos, 20);
    EXPECT_EQ (overlays, 336);
    EXPECT_EQ (t.count, uiImageCount + 20 + 336);
}
