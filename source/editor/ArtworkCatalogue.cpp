/*
 * Maps artwork names and UI image ids to embedded image bytes. artwork::table builds a name-sorted
 * list once. It holds a photo per cabinet and an overlay per cabinet, microphone, position and
 * distance, with the overlay's folder chosen by overlaySet. resolvedTable looks each entry's
 * embedded file up once, so that findArtwork can binary-search by name. For 2x density a file of
 * the same embedded name is looked up in the twin table, which ScopedTwinImages can replace while
 * it lives.
 */
#include "ArtworkCatalogue.h"

#include "EmbeddedFiles.h"

#include <algorithm>

namespace quillon
{

namespace
{
    struct ResolvedEntry
    {
        std::string_view name;
        const EmbeddedFile* file;
    };

    // The table with every entry's embedded file looked up once, sorted by name.
    const std::vector<ResolvedEntry>& resolvedTable()
    {
        // A function-local static, built on the first call and kept in table()'s order. That order
        // is sorted by name, which findArtwork relies on. A failed lookup is stored as it comes
        // back and later passes through bytesOf as empty bytes.
        static const std::vector<ResolvedEntry> resolved = []
        {
            std::vector<ResolvedEntry> r;
            const auto& entries = artwork::table();
            r.reserve (entries.size());

            for (const auto& e : entries)
                r.push_back ({ e.name, embeddedImages().find (e.embeddedName) });

            return r;
        }();

        return resolved;
    }

    const EmbeddedFile* findArtwork (std::string_view name) noexcept
    {
        const auto& t = resolvedTable();
        // lower_bound returns the first entry not less than name. The equality test below turns a
        // near miss into nullptr.
        const auto it = std::lower_bound (t.begin(), t.end(), name,
                                          [] (const ResolvedEntry& e, std::string_view n) { return e.name < n; });

        return it != t.end() && it->name == name ? it->file : nullptr;
    }

    // Null means no override is in force, so twins() reads embeddedImages2x.
    const EmbeddedFileTable* twinOverride = nullptr;

    const EmbeddedFileTable& twins()
    {
        return twinOverride != nullptr ? *twinOverride : embeddedImages2x();
    }

    ImageBytes bytesOf (const EmbeddedFile* file) noexcept
    {
        return file != nullptr ? ImageBytes { file->data, file->size } : ImageBytes {};
    }

    /** The twin of a 1x embedded file, by the same name. */
    const EmbeddedFile* twinOf (const EmbeddedFile* file) noexcept
    {
        // Looked up by the embedded file's own name, not by the artwork name it was found under.
        return file != nullptr ? twins().find (file->name) : nullptr;
    }
}

ImageBytes namedImage (std::string_view name, Density density) noexcept
{
    const auto* file = findArtwork (name);
    // A 2x request with no twin yields empty bytes; it does not fall back to the 1x image.
    return bytesOf (density == Density::x2 ? twinOf (file) : file);
}

// Saves the override in force and restores it in the destructor. Scopes therefore nest, provided
// they end in reverse order of creation.
ScopedTwinImages::ScopedTwinImages (const EmbeddedFileTable& replacement) noexcept
    : previous (twinOverride)
{
    twinOverride = &replacement;
}

ScopedTwinImages::~ScopedTwinImages()
{
    twinOverride = previous;
}

const unsigned char* imageData (std::string_view name) noexcept
{
    const auto* f = findArtwork (name);
    return f != nullptr ? f->data : nullptr;
}

int imageSize (std::string_view name) noexcept
{
    const auto* f = findArtwork (name);
    return f != nullptr ? f->size : 0;
}

namespace artwork
{
    int overlaySet (std::string_view cabinet) noexcept
    {
        struct Membership { const char* cabinet; int set; };
        // Searched linearly. A cabinet not listed gets set 0, so its overlays are read from
        // "overlays/set0/".
        static constexpr Membership sets[] {
            { "1960", 1 }, { "Angora", 1 }, { "Eagle", 1 }, { "Excel", 1 }, { "Green", 1 },
            { "Igor", 1 }, { "Ogre", 1 }, { "Oversize", 1 }, { "Sterling", 1 }, { "Tangerine", 1 },
            { "Damien", 2 }, { "Genzie", 2 }, { "Chordal", 2 }, { "Top Boost", 2 }, { "Zodiac", 2 },
            { "Blackface", 3 },
            { "Dazed", 4 },
            { "Tweed", 5 },
            { "Manatee", 6 },
            { "Motown", 7 }
        };

        for (const auto& m : sets)
            if (cabinet == m.cabinet)
                return m.set;

        return 0;
    }

    const std::vector<Entry>& table()
    {
        static const std::vector<Entry> entries = []
        {
            std::vector<Entry> t;
            // Reserves exactly what the loops push. For example, 2 microphones, 3 positions and 2
            // distances give 1 + 12 = 13 entries per cabinet.
            t.reserve (cabinets.size() * (1 + microphones.size() * positions.size() * distances.size()));

            for (const char* cabinet : cabinets)
                t.push_back ({ cabinet, std::string ("photos/") + cabinet });

            for (const char* cabinet : cabinets)
            {
                const auto set = "overlays/set" + std::to_string (overlaySet (cabinet)) + "/";

                for (const char* mic : microphones)
                    for (const char* position : positions)
                        for (const char* distance : distances)
                        {
                            const auto shot = std::string (mic) + " " + position + " " + distance;
                            // The name carries the cabinet, but the embedded path carries only the
                            // set and the shot. Cabinets in the same set therefore share their
                            // overlay files.
                            t.push_back ({ std::string (cabinet) + " " + shot, set + shot });
                        }
            }

            // Sorting here is what makes resolvedTable searchable with lower_bound.
            std::sort (t.begin(), t.end(), [] (const Entry& a, const Entry& b) { return a.name < b.name; });
            return t;
        }();

        return entries;
    }
}

const std::array<UiImageInfo, uiImageCount>& uiImages() noexcept
{
    // uiImageInfo indexes this array by the enumerator's value, so each entry must sit at the
    // position its UiImage value names.
    static constexpr std::array<UiImageInfo, uiImageCount> images {{
        { UiImage::background,            "ui/background",   810,   600, false,   1 },
        { UiImage::equaliserPanel,        "ui/eq_panel",     390,   149, true,    1 },
        { UiImage::highPassStrip,         "ui/knob_hpf",      80,  9144, true,  127 },
        { UiImage::lowPassStrip,          "ui/knob_lpf",      80,  9525, true,  127 },
        { UiImage::lowMidFrequencyStrip,  "ui/knob_lmf",      83,  9144, true,  127 },
        { UiImage::highMidFrequencyStrip, "ui/knob_hmf",      63,  9144, true,  127 },
        { UiImage::lowMidLevelStrip,      "ui/knob_lmlevel",  69,  8255, true,  127 },
        { UiImage::highMidLevelStrip,     "ui/knob_hmlevel",  72,  8255, true,  127 },
        { UiImage::channelLevelStrip,     "ui/knob_level",    78, 10668, true,  127 },
        { UiImage::smallKnobStrip,        "ui/knob_small",    26,  3302, true,  127 },
        { UiImage::panStrip,              "ui/pan",           65,   945, false,  63 },
        { UiImage::muteOff,               "ui/mute_off",      24,    15, true,    1 },
        { UiImage::muteOn,                "ui/mute_on",       24,    15, true,    1 },
        { UiImage::stageActiveLamp,       "ui/lamp_on",       11,    11, true,    1 },
        { UiImage::stageBypassedLamp,     "ui/lamp_off",      11,    11, true,    1 },
    }};

    return images;
}

const UiImageInfo& uiImageInfo (UiImage image) noexcept
{
    // No range check: image must convert to an index below uiImageCount.
    return uiImages()[static_cast<size_t> (image)];
}

const unsigned char* uiImageData (UiImage image) noexcept
{
    const auto* f = embeddedImages().find (uiImageInfo (image).embeddedName);
    return f != nullptr ? f->data : nullptr;
}

int uiImageSize (UiImage image) noexcept
{
    const auto* f = embeddedImages().find (uiImageInfo (image).embeddedName);
    return f != nullptr ? f->size : 0;
}

ImageBytes uiImage (UiImage image, Density density) noexcept
{
    const auto* name = uiImageInfo (image).embeddedName;
    // Only this path sees the twin override; uiImageData and uiImageSize always read the 1x table.
    return bytesOf (density == Density::x2 ? twins().find (name) : embeddedImages().find (name));
}

} // namespace quillon
