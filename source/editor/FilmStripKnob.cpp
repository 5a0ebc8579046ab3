#include "FilmStripKnob.h"

#include "TwinImages.h"

FilmStripKnob::FilmStripKnob (const void* pngData, int pngSize, const juce::String& name, int numberOfFrames,
                              const void* twinPng, int twinPngSize)
    : juce::Slider (name + " FilmStripKnob"),
      numFrames (numberOfFrames),
      twinData (twinPng),
      twinSize (twinPngSize)
{
    // The cache is keyed by the data's address: knobs built from one strip share one decoded image.
    filmStrip.image = juce::ImageCache::getFromMemory (pngData, pngSize);
    filmStrip.frameHeight = filmStrip.image.getHeight() / numFrames; // rows left over at the bottom are never shown
    setTextBoxStyle (NoTextBox, false, 0, 0);
}

FilmStripKnob::~FilmStripKnob() = default;

const FilmStripKnob::Strip& FilmStripKnob::stripFor (juce::Graphics& g)
{
    if (twinData == nullptr || quillon::densityFor (quillon::deviceScale (g)) == quillon::Density::x1)
        return filmStrip;

    if (! twinStrip.image.isValid())
    {
        twinStrip.image = juce::ImageCache::getFromMemory (twinData, twinSize);
        twinStrip.frameHeight = twinStrip.image.getHeight() / numFrames;

        if (! twinStrip.image.isValid())
        {
            twinData = nullptr; // undecodable: the 1x strip from now on
            return filmStrip;
        }
    }

    return twinStrip;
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
