#pragma once

#include "ArtworkCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillon
{

/** Device pixels per unit of drawing: the host's scale, the zoom and the display's together. */
float deviceScale (juce::Graphics& g);

/** The density to draw at: the twins wherever a unit covers more than one device pixel. */
Density densityFor (float scale) noexcept;

/** Decodes embedded image bytes once per address, through the image cache; empty when
    there are none or they cannot be decoded. */
juce::Image decode (ImageBytes bytes);

/** Draws a whole image into an area the size of its 1x picture: from the twin when the
    drawing is above scale 1 and the twin exists, from the 1x image otherwise. A missing or
    undecodable image draws nothing. */
void drawTwinImage (juce::Graphics& g, ImageBytes x1, ImageBytes x2, juce::Rectangle<int> area);

/** A button picture at its 1x size that paints its twin above scale 1. */
class TwinDrawable final : public juce::DrawableImage
{
public:
    explicit TwinDrawable (UiImage picture);

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::Drawable> createCopy() const override;

private:
    TwinDrawable (const TwinDrawable&) = default;

    juce::Image twin;
};

} // namespace quillon
