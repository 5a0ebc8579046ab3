#include "FilmStripKnob.h"

FilmStripKnob::FilmStripKnob (const void* pngData, int pngSize, const juce::String& name, int numberOfFrames)
    : juce::Slider (name + " FilmStripKnob"),
      // The cache is keyed by the data's address: knobs built from one strip share one decoded image.
      filmStrip (juce::ImageCache::getFromMemory (pngData, pngSize)),
      numFrames (numberOfFrames),
      frameWidth (filmStrip.getWidth()),
      frameHeight (filmStrip.getHeight() / numberOfFrames) // rows left over at the bottom are never shown
{
    setTextBoxStyle (NoTextBox, false, 0, 0);
}

FilmStripKnob::~FilmStripKnob() = default;

void FilmStripKnob::paint (juce::Graphics& g)
{
    const double value = getValue(), lo = getMinimum(), hi = getMaximum();

    // Truncated, never rounded: a value just below a frame boundary shows the lower frame.
    const auto index = (int) ((value - lo) / (hi - lo) * (numFrames - 1));

    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(),
                 0, index * frameHeight, frameWidth, frameHeight, false);
}
