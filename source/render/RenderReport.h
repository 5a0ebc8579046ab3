#pragma once

#include "RenderJob.h"

namespace quillon
{

/** What a finished render says about itself. */
struct RenderReport
{
    juce::File input, output;
    double sampleRate = 0;
    const StoredSettings& settings;
    OutputLevels levels;
    std::optional<float> gainDb; // set when the output was normalised

    /** One line: input → output, the rate, what each channel played, the peak and the
        clipped samples. */
    juce::String summary() const;

    /** A line of advice when samples clipped, otherwise empty. */
    juce::String clippingWarning() const;
};

/** What to tell when a channel's response file is missing and nothing was carried, so
    the channel plays its built-in response; empty otherwise. */
juce::String missingResponseWarning (const StoredSettings& settings, int channel);

/** A path as short as it can be said: relative to the working folder when inside it. */
juce::String displayPath (const juce::File& file);

} // namespace quillon
