#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider drawn as one frame of a film strip: a PNG holding every position of
    the control as equally tall frames stacked from the top. The owner sets the
    range, style, double-click value, tooltip and listener. A strip may have a twin
    at twice the size, which the knob draws wherever it lands above scale 1. */
class FilmStripKnob : public juce::Slider
{
public:
    FilmStripKnob (const void* pngData, int pngSize, const juce::String& name, int numberOfFrames,
                   const void* twinData = nullptr, int twinSize = 0);
    ~FilmStripKnob() override;

    void paint (juce::Graphics& g) override;

private:
    /** A strip and the height of its frames. */
    struct Strip
    {
        juce::Image image;
        int frameHeight = 0;
    };

    Strip decodeStrip (const void* data, int size) const;
    const Strip& stripFor (juce::Graphics& g);

    int numFrames;

    // Each strip is decoded when first drawn: making the window decodes nothing, and a
    // window at 100 % never holds the twin, nor one above it the 1x strip.
    const void* stripData;
    int stripSize;
    Strip filmStrip;

    const void* twinData;
    int twinSize;
    Strip twinStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
