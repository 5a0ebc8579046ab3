#include "TwinImages.h"

namespace quillon
{

float deviceScale (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

Density densityFor (float scale) noexcept
{
    // A little above 1, so that rounding in a chain of transforms never picks the twins at 100 %.
    return scale > 1.001f ? Density::x2 : Density::x1;
}

juce::Image decode (ImageBytes bytes)
{
    return bytes.exists() ? juce::ImageCache::getFromMemory (bytes.data, bytes.size) : juce::Image();
}

void drawTwinImage (juce::Graphics& g, ImageBytes x1, ImageBytes x2, juce::Rectangle<int> area)
{
    auto image = densityFor (deviceScale (g)) == Density::x2 ? decode (x2) : juce::Image();

    if (! image.isValid())
        image = decode (x1);

    g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, image.getWidth(), image.getHeight(), false);
}

TwinDrawable::TwinDrawable (UiImage picture)
    : juce::DrawableImage (decode (uiImage (picture, Density::x1))),
      twin (decode (uiImage (picture, Density::x2)))
{
}

void TwinDrawable::paint (juce::Graphics& g)
{
    if (! twin.isValid() || densityFor (deviceScale (g)) == Density::x1)
        return juce::DrawableImage::paint (g);

    const auto& single = getImage();
    g.setOpacity (getOpacity());
    g.drawImage (twin, 0, 0, single.getWidth(), single.getHeight(), 0, 0, twin.getWidth(), twin.getHeight(), false);
}

std::unique_ptr<juce::Drawable> TwinDrawable::createCopy() const
{
    return std::unique_ptr<juce::Drawable> (new TwinDrawable (*this));
}

} // namespace quillon
