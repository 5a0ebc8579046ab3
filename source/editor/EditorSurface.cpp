#include "EditorSurface.h"

#include "ArtworkCatalogue.h"
#include "ControlLayout.h"
#include "TwinImages.h"

namespace quillon
{

namespace
{
    const juce::Rectangle<int> windowArea { 0, 0, 810, 600 };
    const juce::Rectangle<int> panelAreas[2] { { 10, 441, 390, 149 }, { 410, 441, 390, 149 } };
    const juce::Rectangle<int> photoAreas[2] { layout::photographs[0].toRectangle(), layout::photographs[1].toRectangle() };

    // The whole image into the area (its 1x size, so unscaled at 100 %); a missing or
    // undecodable image is empty and draws nothing.
    void drawUiImage (juce::Graphics& g, UiImage image, juce::Rectangle<int> area)
    {
        drawTwinImage (g, uiImage (image, Density::x1), uiImage (image, Density::x2), area);
    }

    void drawNamedImage (juce::Graphics& g, const juce::String& name, juce::Rectangle<int> area)
    {
        const auto key = name.toStdString();
        drawTwinImage (g, namedImage (key, Density::x1), namedImage (key, Density::x2), area);
    }

    juce::String overlayName (const ChannelArtwork& channel)
    {
        return juce::StringArray (channel.selectorTexts, 4).joinIntoString (" ");
    }
}

void paintEditorSurface (juce::Graphics& g, const ChannelArtwork& channel1, const ChannelArtwork& channel2)
{
    const ChannelArtwork* channels[2] { &channel1, &channel2 };

    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (12.0f);

    drawUiImage (g, UiImage::background, windowArea);

    for (const auto& area : panelAreas)
        drawUiImage (g, UiImage::equaliserPanel, area);

    for (int c = 0; c < 2; ++c)
        if (! channels[c]->playsExternalResponse)
            drawNamedImage (g, channels[c]->selectorTexts[0], photoAreas[c]);

    for (int c = 0; c < 2; ++c)
        if (! channels[c]->playsExternalResponse)
            drawNamedImage (g, overlayName (*channels[c]), photoAreas[c]);

    g.drawFittedText ("v " JucePlugin_VersionString, 270, 0, 100, 40, juce::Justification::centredLeft, 1, 0.7f);

    // A black line along the bottom edge of each photograph.
    for (int c = 0; c < 2; ++c)
    {
        if (! channels[c]->playsExternalResponse)
        {
            g.setColour (juce::Colour (0xff000000));
            g.fillRect (photoAreas[c].getX(), photoAreas[c].getBottom(), photoAreas[c].getWidth(), 1);
        }
    }
}

} // namespace quillon
