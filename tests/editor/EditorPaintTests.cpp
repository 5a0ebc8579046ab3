// What the window paints under its controls: background, equaliser panels,
// each channel's photograph and microphone overlay, the version and the lines.
#include "EditorRig.h"

#include "ArtworkCatalogue.h"
#include "ResponseNames.h"

using namespace quillon;
using namespace quillon::test;

namespace
{
    const juce::Rectangle<int> photoAreas[2] { { 11, 79, 388, 252 }, { 411, 79, 388, 252 } };

    juce::Image named (const juce::String& name)
    {
        const auto key = name.toStdString();
        return juce::ImageCache::getFromMemory (imageData (key), imageSize (key));
    }

    juce::Image fixed (UiImage image)
    {
        return juce::ImageCache::getFromMemory (uiImageData (image), uiImageSize (image));
    }

    /** The editor's own painting, without its children. */
    juce::Image surfaceOf (QuillonAudioProcessorEditor& editor)
    {
        juce::Image image (juce::Image::RGB, 810, 600, true);
        juce::Graphics g (image);
        editor.getContent().paint (g);
        return image;
    }

    /** The window as the screen shows it, children included. */
    juce::Image windowOf (QuillonAudioProcessorEditor& editor)
    {
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    /** The expected surface: everything but the photographs, overlays and lines. */
    juce::Image bareSurface()
    {
        juce::Image image (juce::Image::RGB, 810, 600, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (fixed (UiImage::background), 0, 0);
        g.drawImageAt (fixed (UiImage::equaliserPanel), 10, 441);
        g.drawImageAt (fixed (UiImage::equaliserPanel), 410, 441);
        g.setColour (juce::Colours::white);
        g.setFont (12.0f);
        g.drawFittedText ("v 3.5.1", 270, 0, 100, 40, juce::Justification::centredLeft, 1, 0.7f);
        return image;
    }

    void drawChannel (juce::Image& surface, int channel, const juce::String& cabinet, const juce::String& overlay)
    {
        juce::Graphics g (surface);
        const auto area = photoAreas[channel - 1];
        g.drawImageAt (named (cabinet), area.getX(), area.getY());
        g.drawImageAt (named (overlay), area.getX(), area.getY());
        g.setColour (juce::Colours::black);
        g.fillRect (area.getX(), area.getBottom(), area.getWidth(), 1);
    }

    /** The first pixel in the area where two images differ, or an empty string. */
    std::string firstDifference (const juce::Image& actual, const juce::Image& expected, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (actual.getPixelAt (x, y).getARGB() != expected.getPixelAt (x, y).getARGB())
                    return "at " + std::to_string (x) + ", " + std::to_string (y) + ": "
                         + actual.getPixelAt (x, y).toString().toStdString() + " instead of "
                         + expected.getPixelAt (x, y).toString().toStdString();
        return {};
    }

    /** Selects a built-in response for a channel through its parameters, by list positions. */
    void select (QuillonAudioProcessor& processor, int channel, int cabinet, int microphone, int position, int distance)
    {
        const int first = channel == 1 ? parameter::c1Cabinet : parameter::c2Cabinet;
        const int positions[] { cabinet, microphone, position, distance };
        for (int part = 0; part < 4; ++part)
            processor.setParameterValue (first + part, selectionValue (positions[part]));
    }

    bool selectorsRead (EditorRig& rig, int channel, const juce::String& cabinet, const juce::String& microphone)
    {
        const juce::String c = "C" + juce::String (channel);
        return rig.child<juce::ComboBox> (c + "Cabinet").getText() == cabinet
            && rig.child<juce::ComboBox> (c + "Microphone").getText() == microphone;
    }
}

TEST (EditorPaint, BeforeAnySelectionOnlyBackgroundPanelsVersionAndLinesArePainted)
{
    EditorRig rig;
    auto& editor = rig.open(); // no message loop has run: the selectors are still empty

    auto expected = bareSurface();
    {
        juce::Graphics g (expected);
        g.setColour (juce::Colours::black);
        g.fillRect (11, 331, 388, 1);
        g.fillRect (411, 331, 388, 1);
    }

    EXPECT_EQ (firstDifference (surfaceOf (editor), expected, { 0, 0, 810, 600 }), "");
}

TEST (EditorPaint, TheVersionIsWrittenInTheTitleBar)
{
    EditorRig rig;
    const auto surface = surfaceOf (rig.open());

    // Something white was written there, over a title bar that has nothing of its own.
    const auto background = fixed (UiImage::background);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 270; x < 370; ++x)
            changed += surface.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 20);
    EXPECT_EQ (firstDifference (surface, bareSurface(), { 0, 0, 810, 79 }), "") << "\"v 3.5.1\" at 270, 0, 100, 40";
}

TEST (EditorPaint, EachChannelShowsThePhotographAndOverlayOfItsSelection)
{
    struct Case
    {
        int cabinet, microphone, position, distance;
        const char* photo;
        const char* overlay;
    };

    // Channel 1, then channel 2; the two cabinets belong to different overlay sets.
    const Case cases[2] {
        { 15, 4, 0, 0, "Top Boost", "Top Boost 57 On Axis Close" },
        { 12, 7, 1, 2, "Blackface", "Blackface U87 Off Axis Far" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (imageData (c.photo), nullptr) << c.photo;
        ASSERT_NE (imageData (c.overlay), nullptr) << c.overlay;
    }

    EditorRig rig;
    select (rig.processor, 1, cases[0].cabinet, cases[0].microphone, cases[0].position, cases[0].distance);
    select (rig.processor, 2, cases[1].cabinet, cases[1].microphone, cases[1].position, cases[1].distance);
    auto& editor = rig.open();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return selectorsRead (rig, 1, "Top Boost", "57") && selectorsRead (rig, 2, "Blackface", "U87"); }));
    runMessageLoop (100);

    auto expected = bareSurface();
    drawChannel (expected, 1, cases[0].photo, cases[0].overlay);
    drawChannel (expected, 2, cases[1].photo, cases[1].overlay);

    // On screen: nothing covers the photographs while both channels play built-in responses.
    const auto window = windowOf (editor);
    for (int channel = 1; channel <= 2; ++channel)
    {
        SCOPED_TRACE (channel);
        const auto area = photoAreas[channel - 1].withHeight (253);
        EXPECT_EQ (firstDifference (window, expected, area), "");

        // The overlay shows: the area is not the photograph alone.
        auto photoOnly = bareSurface();
        {
            juce::Graphics g (photoOnly);
            g.drawImageAt (named (cases[channel - 1].photo), area.getX(), area.getY());
        }
        EXPECT_NE (firstDifference (window, photoOnly, area.withHeight (252)), "");
    }
}

TEST (EditorPaint, NothingIsDrawnForAChannelThatPlaysAnExternalResponse)
{
    ASSERT_NE (imageData ("1960"), nullptr);

    for (int external = 1; external <= 2; ++external)
    {
        SCOPED_TRACE (external);
        EditorRig rig;
        rig.processor.setParameterValue (external == 1 ? parameter::c1extIRLoaded : parameter::c2extIRLoaded, 1.0f);
        auto& editor = rig.open();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return selectorsRead (rig, 1, "1960", "121") && selectorsRead (rig, 2, "1960", "121"); }));

        const auto surface = surfaceOf (editor);
        const int builtIn = 3 - external;

        auto expected = bareSurface();
        drawChannel (expected, builtIn, "1960", "1960 121 On Axis Close");

        // Photograph, overlay and line are all left out: the background shows through.
        EXPECT_EQ (firstDifference (surface, expected, photoAreas[external - 1].withHeight (253)), "");
        EXPECT_EQ (firstDifference (surface, expected, photoAreas[builtIn - 1].withHeight (253)), "");
    }
}
