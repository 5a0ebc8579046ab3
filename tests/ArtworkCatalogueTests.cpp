// The photo and overlay name table of the editor: the 980 names, the images
// they find, the sharing of overlay pictures within an overlay set, and the
// names that must find nothing.

#include "ArtworkCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace quillon;

namespace
{
    std::string overlayName (const std::string& cabinet, const std::string& mic,
                             const std::string& position, const std::string& distance)
    {
        return cabinet + " " + mic + " " + position + " " + distance;
    }

    // Every microphone, position and distance, as "57 On Axis Close".
    std::vector<std::string> allShots()
    {
        std::vector<std::string> shots;
        for (const char* mic : artwork::microphones)
            for (const char* position : artwork::positions)
                for (const char* distance : artwork::distances)
                    shots.push_back (std::string (mic) + " " + position + " " + distance);
        return shots;
    }
}

TEST (ArtworkCatalogue, TableHoldsExactlyThePhotoAndOverlayNames)
{
    std::set<std::string> expected;
    for (const char* cabinet : artwork::cabinets)
    {
        expected.insert (cabinet);
        for (const auto& shot : allShots())
            expected.insert (std::string (cabinet) + " " + shot);
    }
    ASSERT_EQ (expected.size(), 980u);

    std::set<std::string> actual;
    for (const auto& e : artwork::table())
        actual.insert (e.name);

    EXPECT_EQ (artwork::table().size(), 980u) << "a name appears twice";
    EXPECT_EQ (actual, expected);
}

TEST (ArtworkCatalogue, EveryNameFindsItsImage)
{
    for (const auto& e : artwork::table())
    {
        SCOPED_TRACE (e.name);
        EXPECT_NE (imageData (e.name), nullptr);
        EXPECT_GT (imageSize (e.name), 8);
    }
}

TEST (ArtworkCatalogue, PhotographsAreTheirOwnAndNotOverlays)
{
    std::set<const unsigned char*> photos;
    for (const char* cabinet : artwork::cabinets)
        photos.insert (imageData (cabinet));
    EXPECT_EQ (photos.size(), 20u);

    for (const char* cabinet : artwork::cabinets)
        for (const auto& shot : allShots())
            EXPECT_EQ (photos.count (imageData (std::string (cabinet) + " " + shot)), 0u)
                << cabinet << " " << shot << " shows a photograph";
}

TEST (ArtworkCatalogue, OverlaySetsOfTheCabinets)
{
    struct Case { const char* cabinet; int set; };
    const Case cases[] {
        { "1960", 1 }, { "Angora", 1 }, { "Eagle", 1 }, { "Excel", 1 }, { "Green", 1 },
        { "Igor", 1 }, { "Ogre", 1 }, { "Oversize", 1 }, { "Sterling", 1 }, { "Tangerine", 1 },
        { "Damien", 2 }, { "Genzie", 2 }, { "Chordal", 2 }, { "Top Boost", 2 }, { "Zodiac", 2 },
        { "Blackface", 3 }, { "Dazed", 4 }, { "Tweed", 5 }, { "Manatee", 6 }, { "Motown", 7 },
        // not cabinets
        { "", 0 }, { "top boost", 0 }, { "Top  Boost", 0 }, { "Marshall", 0 }
    };
    for (const auto& c : cases)
        EXPECT_EQ (artwork::overlaySet (c.cabinet), c.set) << c.cabinet;
}

TEST (ArtworkCatalogue, OverlaysAreSharedWithinASetAndOnlyThere)
{
    struct Pair { const char* a; const char* b; bool shared; };
    const Pair pairs[] {
        { "Green", "Sterling", true },
        { "1960", "Tangerine", true },
        { "Angora", "Oversize", true },
        { "Damien", "Top Boost", true },
        { "Genzie", "Zodiac", true },
        { "Chordal", "Damien", true },
        { "Blackface", "Dazed", false },
        { "1960", "Damien", false },
        { "Top Boost", "Blackface", false },
        { "Tweed", "Manatee", false },
        { "Manatee", "Motown", false },
        { "Dazed", "Tweed", false },
        { "Motown", "Sterling", false },
    };

    for (const auto& p : pairs)
        for (const auto& shot : allShots())
        {
            const auto a = std::string (p.a) + " " + shot;
            const auto b = std::string (p.b) + " " + shot;
            if (p.shared)
            {
                EXPECT_EQ (imageData (a), imageData (b)) << a << " / " << b;
                EXPECT_EQ (imageSize (a), imageSize (b)) << a << " / " << b;
            }
            else
            {
                EXPECT_NE (imageData (a), imageData (b)) << a << " / " << b;
            }
        }
}

TEST (ArtworkCatalogue, EachSetHasFortyEightDistinctOverlays)
{
    std::set<const unsigned char*> all;
    for (const char* cabinet : artwork::cabinets)
    {
        std::set<const unsigned char*> own;
        for (const auto& shot : allShots())
            own.insert (imageData (std::string (cabinet) + " " + shot));
        EXPECT_EQ (own.size(), 48u) << cabinet << ": two settings show the same picture";
        all.insert (own.begin(), own.end());
    }
    EXPECT_EQ (all.size(), 336u);
}

TEST (ArtworkCatalogue, NamesThatAreNotInTheTableFindNothing)
{
    const char* misses[] {
        "",
        " ",
        "top boost",                            // letter case
        "TOP BOOST",
        "Top  Boost",                           // spacing
        " Top Boost",
        "Top Boost ",
        "TopBoost",
        "Top Boost 57 On Axis close",
        "Top Boost 57 on Axis Close",
        "Top Boost 57  On Axis Close",
        "Top Boost 57 On Axis Close ",
        "Top Boost 57 OnAxis Close",
        "Top Boost 57 On Axis",                 // incomplete
        "Top Boost 57",
        "Top Boost On Axis Close",
        "Top Boost SM57 On Axis Close",         // unknown words
        "Top Boost 57 On Axis Near",
        "Top Boost 57 Close On Axis",           // wrong order
        "57 Top Boost On Axis Close",
        "Marshall",
        "Top Boost.png",                        // file and embedded names are not table names
        "photos/Top Boost",
        "overlays/set2/57 On Axis Close",
        "ui/background",
        "background",
    };

    for (const char* name : misses)
    {
        EXPECT_EQ (imageData (name), nullptr) << '"' << name << '"';
        EXPECT_EQ (imageSize (name), 0) << '"' << name << '"';
    }
}

TEST (ArtworkCatalogue, NamesMatchWholeStringsOnly)
{
    // A view that holds a table name followed by more text must not find it.
    const std::string withTail = "Top Boost 57 On Axis Close!";
    EXPECT_EQ (imageData (std::string_view (withTail)), nullptr);
    EXPECT_NE (imageData (std::string_view (withTail).substr (0, withTail.size() - 1)), nullptr);

    const std::string withNul ("Top Boost\0", 10);
    EXPECT_EQ (imageData (withNul), nullptr);
    EXPECT_EQ (imageSize (withNul), 0);
}

TEST (ArtworkCatalogue, OverlayNamesAreBuiltLikeResponseNames)
{
    const auto name = overlayName ("Zodiac", "U87", "Off Axis", "Far");
    EXPECT_EQ (name, "Zodiac U87 Off Axis Far");
    EXPECT_NE (imageData (name), nullptr);
    EXPECT_EQ (imageData ("Top Boost 57 On Axis Close"), imageData ("Damien 57 On Axis Close"));
}

TEST (ArtworkCatalogue, FixedImagesAreListedInOrderAndEmbedded)
{
    const auto& images = uiImages();
    for (int i = 0; i < uiImageCount; ++i)
    {
        const auto image = static_cast<UiImage> (i);
        SCOPED_TRACE (images[static_cast<size_t> (i)].embeddedName);
        EXPECT_EQ (images[static_cast<size_t> (i)].image, image);
        EXPECT_EQ (&uiImageInfo (image), &images[static_cast<size_t> (i)]);
        EXPECT_NE (uiImageData (image), nullptr);
        EXPECT_GT (uiImageSize (image), 8);
    }
}
