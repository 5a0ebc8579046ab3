// Which image set the window draws: the twice-size twins wherever its drawing lands
// above scale 1 (a display's scale, a host's, the zoom, or all together), the 1x
// images otherwise, and a 1x image wherever its twin is missing. The twins here are
// a fixture of flat colours that no real image has, so one pixel tells the sets apart.
#include "EditorRig.h"

#include "ArtworkCatalogue.h"
#include "EmbeddedFiles.h"

#include <list>

using namespace quillon;
using namespace quillon::test;

namespace
{
    const juce::Colour backgroundTwin { 0xffff00ff };
    const juce::Colour photoTwin { 0xff0000ff };
    const juce::Colour overlayTwin { 0xff00ff00 };
    const juce::Colour knobTwin { 0xff00ffff };
    const juce::Colour muteTwin { 0xffffff00 };

    enum class Format { png, jpeg };

    /** A flat image, transparent but for a flat square in the middle when square > 0. */
    juce::MemoryBlock encode (int width, int height, juce::Colour colour, Format format, int square = 0)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setColour (colour);
        if (square > 0)
            g.fillRect (juce::Rectangle<int> (square, square).withCentre ({ width / 2, height / 2 }));
        else
            g.fillAll();

        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        if (format == Format::png)
            juce::PNGImageFormat().writeImageToStream (image, out);
        else
        {
            juce::JPEGImageFormat jpeg;
            jpeg.setQuality (1.0f);
            jpeg.writeImageToStream (image.convertedToFormat (juce::Image::RGB), out);
        }
        out.flush();
        return block;
    }

    /** Twins of a few of the window's images, in a table like the embedded one. Built once:
        the image cache keys decoded images by the address of their bytes. */
    const EmbeddedFileTable& fixtureTwins()
    {
        static std::list<juce::MemoryBlock> bytes;
        static std::vector<EmbeddedFile> files;
        static EmbeddedFileTable table {};

        if (files.empty())
        {
            struct Twin { const char* name; juce::MemoryBlock data; };
            const auto level = uiImageInfo (UiImage::channelLevelStrip);
            const Twin twins[] {  // sorted by name, as the table is searched
                { "overlays/set1/121 On Axis Close", encode (776, 504, overlayTwin, Format::png, 40) },
                { "photos/1960", encode (776, 504, photoTwin, Format::jpeg) },
                { "ui/background", encode (1620, 1200, backgroundTwin, Format::png) },
                { "ui/knob_level", encode (2 * level.width, 2 * level.height, knobTwin, Format::png) },
                { "ui/mute_off", encode (48, 30, muteTwin, Format::png) },
            };

            for (const auto& t : twins)
            {
                const auto& b = bytes.emplace_back (t.data);
                files.push_back ({ t.name, static_cast<const unsigned char*> (b.getData()), (int) b.getSize() });
            }

            table = { files.data(), (int) files.size() };
        }

        return table;
    }

    const EmbeddedFileTable& noTwins()
    {
        static const EmbeddedFile none { "", nullptr, 0 };
        static const EmbeddedFileTable table { &none, 0 };
        return table;
    }

    /** Points of the window at 100 % that show one image each with the default settings. */
    struct Probe
    {
        const char* what;
        juce::Point<float> at;
        juce::Colour twin;
    };

    const Probe probes[] {
        { "background between the photographs", { 405.0f, 200.0f }, backgroundTwin },
        { "photograph 1 (a JPEG twin)", { 100.0f, 100.0f }, photoTwin },
        { "overlay 1", { 205.0f, 205.0f }, overlayTwin },
        { "channel 1 level knob", { 344.0f, 547.0f }, knobTwin },
        { "channel 2 level knob", { 744.0f, 547.0f }, knobTwin },
        { "channel 2 mute", { 782.0f, 63.5f }, muteTwin },
    };

    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 6 && std::abs (a.getGreen() - b.getGreen()) <= 6
            && std::abs (a.getBlue() - b.getBlue()) <= 6;
    }

    /** What the window's pixels at a probe show, drawn with the content's scale at `scale`. */
    juce::Colour pixelAt (const juce::Image& drawn, juce::Point<float> at, float scale)
    {
        return drawn.getPixelAt ((int) (at.x * scale), (int) (at.y * scale));
    }

    /** The window with its first refreshes done (both channels "1960 121 On Axis Close"). */
    struct TwinRig : EditorRig
    {
        TwinRig()
        {
            open();
            runMessageLoop (200);
        }
    };
}

TEST (EditorDensity, TwinsAreDrawnAboveScale1AndThe1xImagesOtherwise)
{
    FreshZoomSetting fresh;
    ScopedTwinImages twins (fixtureTwins());

    struct Case
    {
        int zoom;            // the user's
        float display;       // what the screen or snapshot adds
        bool drawsTwins;
    };

    const Case cases[] {
        { 100, 1.0f, false }, { 100, 1.5f, true }, { 100, 2.0f, true },
        { 150, 1.0f, true },  { 200, 1.0f, true }, { 125, 1.0f, true },
        { 75, 1.0f, false },  { 75, 1.25f, false }, { 75, 2.0f, true },
    };

    for (const auto& c : cases)
    {
        TwinRig rig;
        rig.editor->setZoom (c.zoom);
        const auto scale = (float) c.zoom / 100.0f * c.display;
        const auto drawn = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, c.display);

        for (const auto& p : probes)
        {
            SCOPED_TRACE (juce::String (c.zoom) + " % at display scale " + juce::String (c.display) + ": " + p.what);
            const auto pixel = pixelAt (drawn, p.at, scale);
            EXPECT_EQ (near (pixel, p.twin), c.drawsTwins) << pixel.toDisplayString (true);
        }
    }
}

TEST (EditorDensity, AHostsScaleFactorAloneDrawsTheTwins)
{
    FreshZoomSetting fresh;
    ScopedTwinImages twins (fixtureTwins());
    TwinRig rig;

    juce::Component host;
    host.setSize (1620, 1200);
    host.addAndMakeVisible (*rig.editor);
    rig.editor->setScaleFactor (2.0f);
    const auto drawn = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);

    for (const auto& p : probes)
        EXPECT_TRUE (near (pixelAt (drawn, p.at, 2.0f), p.twin)) << p.what;

    host.removeChildComponent (rig.editor.get());
}

TEST (EditorDensity, AnImageWithoutATwinIsDrawnFromIts1xImage)
{
    FreshZoomSetting fresh;

    auto drawAtTwiceTheSize = [] (const EmbeddedFileTable& table)
    {
        ScopedTwinImages twins (table);
        TwinRig rig;
        return rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 2.0f);
    };

    const auto withFixture = drawAtTwiceTheSize (fixtureTwins());
    const auto without = drawAtTwiceTheSize (noTwins());

    // The equaliser panels, the lamps and the other knobs have no twin in the fixture:
    // the same pixels as in a build without twins, and not empty.
    const juce::Point<float> untwinned[] { { 200.0f, 470.0f }, { 71.5f, 508.5f }, { 150.0f, 480.0f }, { 697.0f, 19.0f } };
    for (const auto at : untwinned)
    {
        SCOPED_TRACE (at.toString());
        EXPECT_EQ (pixelAt (withFixture, at, 2.0f), pixelAt (without, at, 2.0f));
        EXPECT_NE (pixelAt (without, at, 2.0f), juce::Colours::black);
    }

    // The fixture's own images do differ.
    EXPECT_NE (pixelAt (withFixture, probes[0].at, 2.0f), pixelAt (without, probes[0].at, 2.0f));
}
