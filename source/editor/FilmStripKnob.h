#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider drawn as one frame of a film strip: a PNG holding every position of
    the control as equally tall frames stacked from the top. The owner sets the
    range, style, double-click value, tooltip and listener. */
class FilmStripKnob : public juce::Slider
{
public:
    FilmStripKnob (const void* pngData, int pngSize, const juce::String& name, int numberOfFrames);
    ~FilmStripKnob() override;

    void paint (juce::Graphics& g) override;

private:
    juce::Image filmStrip;
    int numFrames;
    int frameWidth;
    int frameHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
