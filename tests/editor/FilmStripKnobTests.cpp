// Which frame of its strip a knob draws, and how.
#include "FilmStripKnob.h"

#include <gtest/gtest.h>

#include <list>

namespace
{
    /** A PNG strip whose row r is coloured so that red + 256 × green = r. The data
        live as long as the program: the image cache keys decoded images by address. */
    const juce::MemoryBlock& rowCodedStrip (int width, int height, bool transparent = false)
    {
        static std::list<juce::MemoryBlock> strips;

        juce::Image image (juce::Image::ARGB, width, height, true);
        if (! transparent)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint8) (y & 0xff), (juce::uint8) (y >> 8), (juce::uint8) 0x80));

        auto& block = strips.emplace_back();
        juce::MemoryOutputStream out (block, false);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return block;
    }

    int rowShownAt (const juce::Image& painted, int x, int y)
    {
        const auto c = painted.getPixelAt (x, y);
        return c.getRed() + 256 * c.getGreen();
    }

    juce::Image paintKnob (FilmStripKnob& knob)
    {
        juce::Image out (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (out);
        knob.paint (g);
        return out;
    }
}

TEST (FilmStripKnob, ShowsTheFrameOfItsValueByTruncation)
{
    struct Case
    {
        int width, height, frames;
        double minimum, maximum, value;
        int frame, frameHeight;
        const char* what;
    };

    const double boundary64 = 20.0 + 100.0 * 64.0 / 126.0; // where frame 64 begins on a 127-frame 20..120 knob

    const Case cases[] {
        { 80, 9144, 127, 20, 120,  20,    0, 72, "minimum: the top frame" },
        { 80, 9144, 127, 20, 120, 120,  126, 72, "maximum: the last frame, rows 9072 to 9143, every row used" },
        { 80, 9144, 127, 20, 120,  70,   63, 72, "half way: 0.5 x 126" },
        { 80, 9144, 127, 20, 120, boundary64 - 1e-9, 63, 72, "just below a boundary: the lower frame" },
        { 80, 9144, 127, 20, 120, boundary64 + 1e-9, 64, 72, "just above it" },
        { 65,  945,  62, -1,   1,   0,   30, 15, "pan centre: 0.5 x 61 = 30.5 truncated, source row 450" },
        { 65,  945,  62, -1,   1,  -1,    0, 15, "pan left" },
        { 65,  945,  62, -1,   1,   1,   61, 15, "pan right: rows 915 to 929; rows 930 to 944 are never shown" },
        { 26, 3302, 127,  0,   1, 0.999, 125, 26, "0.999 x 126 = 125.87 truncated" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& png = rowCodedStrip (c.width, c.height);
        FilmStripKnob knob (png.getData(), (int) png.getSize(), "Test", c.frames);
        knob.setRange (c.minimum, c.maximum);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.setBounds (0, 0, c.width, c.frameHeight);

        const auto painted = paintKnob (knob);
        const auto top = c.frame * c.frameHeight;

        // The frame is copied row for row: its first row at the top, its last at the bottom.
        EXPECT_EQ (rowShownAt (painted, 0, 0), top);
        EXPECT_EQ (rowShownAt (painted, c.width - 1, 0), top);
        EXPECT_EQ (rowShownAt (painted, c.width / 2, c.frameHeight / 2), top + c.frameHeight / 2);
        EXPECT_EQ (rowShownAt (painted, 0, c.frameHeight - 1), top + c.frameHeight - 1);
    }
}

TEST (FilmStripKnob, IsASliderWithoutTextBoxNamedAfterItsControl)
{
    const auto& png = rowCodedStrip (65, 945);
    FilmStripKnob knob (png.getData(), (int) png.getSize(), "C1Pan", 62);

    EXPECT_EQ (knob.getName(), "C1Pan FilmStripKnob");
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getTooltip(), "");
    EXPECT_FALSE (knob.isDoubleClickReturnEnabled());
}

TEST (FilmStripKnob, DecodesItsStripWhenFirstDrawnOnceThroughTheImageCache)
{
    const auto& png = rowCodedStrip (80, 9144);
    const auto key = (juce::int64) (juce::pointer_sized_int) png.getData();

    FilmStripKnob first (png.getData(), (int) png.getSize(), "C1HPF", 127);
    first.setBounds (0, 0, 80, 72);
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (key).isValid()) << "making a knob decodes nothing";

    paintKnob (first);
    const auto cached = juce::ImageCache::getFromHashCode (key);
    ASSERT_TRUE (cached.isValid()) << "decoded through the cache, keyed by the data's address";

    // A second knob on the same data finds the decoded image: the pixel data are shared, not decoded again.
    FilmStripKnob second (png.getData(), (int) png.getSize(), "C2HPF", 127);
    second.setBounds (0, 0, 80, 72);
    paintKnob (second);
    EXPECT_EQ (juce::ImageCache::getFromMemory (png.getData(), (int) png.getSize()), cached);
}

TEST (FilmStripKnob, DrawsNothingButItsFrame)
{
    // A strip that is all transparent leaves the knob's area untouched: no background, outline or text.
    const auto& png = rowCodedStrip (80, 9144, true);
    FilmStripKnob knob (png.getData(), (int) png.getSize(), "Clear", 127);
    knob.setRange (0, 1);
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setBounds (0, 0, 80, 72);

    const auto painted = paintKnob (knob);
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            ASSERT_EQ (painted.getPixelAt (x, y).getARGB(), 0u) << x << ", " << y;
}

TEST (FilmStripKnob, AnUndecodableStripDrawsNothing)
{
    static const char notAPng[] = "not an image";
    FilmStripKnob knob (notAPng, (int) sizeof (notAPng), "Broken", 127);
    knob.setRange (0, 1);
    knob.setBounds (0, 0, 20, 20);

    const auto painted = paintKnob (knob);
    EXPECT_EQ (painted.getPixelAt (10, 10).getARGB(), 0u);
}
