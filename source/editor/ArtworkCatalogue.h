#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillon
{

//==============================================================================
// The editor's pictures. Every image is a PNG compiled into the plug-in
// (embeddedImages()); nothing here needs the framework.
//
// Cabinet photographs and microphone overlays are found by name:
//   - a photograph by the cabinet's selector text ("Top Boost");
//   - an overlay by the response name: cabinet, microphone, position and
//     distance joined by single spaces ("Top Boost 57 On Axis Close").
// The 960 overlay names share 336 images: the cabinets of one overlay set
// have their speakers in the same places, so a microphone at a given
// position and distance is the same picture for all of them.

/** PNG data of the photograph or overlay with exactly this name, or nullptr. */
const unsigned char* imageData (std::string_view name) noexcept;

/** Byte count of the same PNG, or 0 when the name is not in the table. */
int imageSize (std::string_view name) noexcept;

//==============================================================================
// Every image may have a twin at twice the size (PNG, or JPEG for a photograph),
// embedded under the same name in its own table (embeddedImages2x()), which screens
// above 100 % draw instead. A build without twins draws the 1x images everywhere.

struct EmbeddedFileTable;

enum class Density { x1 = 1, x2 = 2 };

/** An embedded image's bytes: nullptr and 0 when there is none. */
struct ImageBytes
{
    const unsigned char* data = nullptr;
    int size = 0;

    bool exists() const noexcept { return data != nullptr; }
};

/** The photograph or overlay with exactly this name at a density; nothing if the name
    is not in the table or has no twin. */
ImageBytes namedImage (std::string_view name, Density density) noexcept;

/** Makes the twin look-ups read another table while it lives, so tests can draw with
    twins of their own. The table must outlive it; used on the message thread only. */
class ScopedTwinImages
{
public:
    explicit ScopedTwinImages (const EmbeddedFileTable& replacement) noexcept;
    ~ScopedTwinImages();

    ScopedTwinImages (const ScopedTwinImages&) = delete;
    ScopedTwinImages& operator= (const ScopedTwinImages&) = delete;

private:
    const EmbeddedFileTable* previous;
};

namespace artwork
{
    inline constexpr std::array<const char*, 20> cabinets {
        "1960", "Angora", "Eagle", "Excel", "Green", "Igor", "Ogre", "Oversize", "Sterling", "Tangerine",
        "Damien", "Genzie", "Blackface", "Chordal", "Dazed", "Top Boost", "Tweed", "Zodiac", "Manatee", "Motown"
    };
    inline constexpr std::array<const char*, 8> microphones { "121", "409", "421", "545", "57", "i5", "Reference", "U87" };
    inline constexpr std::array<const char*, 2> positions { "On Axis", "Off Axis" };
    inline constexpr std::array<const char*, 3> distances { "Close", "Mid", "Far" };

    inline constexpr int overlaySetCount = 7;

    /** Overlay set (1 to 7) of a cabinet's selector text, 0 for any other text. */
    int overlaySet (std::string_view cabinet) noexcept;

    /** One name of the photo and overlay table and the embedded image it shows. */
    struct Entry
    {
        std::string name;          // "Top Boost" or "Top Boost 57 On Axis Close"
        std::string embeddedName;  // "photos/Top Boost" or "overlays/set2/57 On Axis Close"
    };

    /** All 980 names (20 photographs, then the 960 overlays), sorted by name. */
    const std::vector<Entry>& table();
}

//==============================================================================
/** The fixed images of the window. */
enum class UiImage
{
    background,
    equaliserPanel,
    highPassStrip,
    lowPassStrip,
    lowMidFrequencyStrip,
    highMidFrequencyStrip,
    lowMidLevelStrip,
    highMidLevelStrip,
    channelLevelStrip,
    smallKnobStrip,
    panStrip,
    muteOff,
    muteOn,
    stageActiveLamp,
    stageBypassedLamp
};

inline constexpr int uiImageCount = 15;

/** What an image is: where it is embedded and the shape the editor relies on. */
struct UiImageInfo
{
    UiImage image;
    const char* embeddedName;  // "ui/background"
    int width;
    int height;
    bool hasAlpha;             // RGBA, otherwise RGB
    int frames;                // film-strip frames stacked from the top; 1 for a single picture
};

const std::array<UiImageInfo, uiImageCount>& uiImages() noexcept;

const UiImageInfo& uiImageInfo (UiImage image) noexcept;

/** PNG data of a fixed image (nullptr if missing from the build) and its byte count (0 then). */
const unsigned char* uiImageData (UiImage image) noexcept;
int uiImageSize (UiImage image) noexcept;

/** A fixed image at a density; nothing when the build lacks it. */
ImageBytes uiImage (UiImage image, Density density) noexcept;

} // namespace quillon
