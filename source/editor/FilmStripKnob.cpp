#include "FilmStripKnob.h"

#include "TwinImages.h"

FilmStripKnob::FilmStripKnob (const void* pngData, int pngSize, const juce::String& name, int numberOfFrames,
                              const void* twinPng, int twinPngSize)
    : juce::Slider (name + " FilmStripKnob"),
      numFrames (numberOfFrames),
      stripData (pngData),
      stripSize (pngSize),
      twinData (twinPng),
      twinSize (twinPngSize)
{
    setTextBoxStyle (NoTextBox, false, 0, 0);
}

FilmStripKnob::~FilmStripKnob() = default;

FilmStripKnob::Strip FilmStripKnob::decodeStrip (const void* data, int size) const
{
    // The cache is keyed by the data's address: knobs built from one strip share one decoded image.
    Strip strip;
    strip.image = juce::ImageCache::getFromMemory (data, size);
    strip.frameHeight = strip.image.getHeight() / numFrames; // rows left over at the bottom are never shown
    return strip;
}

const FilmStripKnob::Strip& FilmStripKnob::stripFor (juce::Graphics& g)
{
    if (twinData != nullptr && quillon::densityFor (quillon::deviceScale (g)) == quillon::Density::x2)
    {
        if (! twinStrip.image.isValid())
            twinStrip = decodeStrip (twinData, twinSize);

        if (twinStrip.image.isValid())
            return twinStrip;

        twinData = nullptr; // undecodable: the 1x strip from now on
    }

    if (! filmStrip.image.isValid())
        filmStrip = decodeStrip (stripData, stripSize);

    return filmStrip;
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    const double value = getValue(), lo = getMinimum(), hi = getMaximum();

    // Truncated, never rounded: a value just below a frame boundary shows the lower frame.
    const auto index = (int) ((value - lo) / (hi - lo) * (numFrames - 1));
    const auto& strip = stripFor (g);

    g.drawImage (strip.image, 0, 0, getWidth(), getHeight(),
                 0, index * strip.frameHeight, strip.image.getWidth(), strip.frameHeight, false);
}
