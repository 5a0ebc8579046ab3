#pragma once

#include "SavedState.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <ostream>

namespace quillon
{

/** The peak of the samples rendered and how many lie beyond full scale. */
struct OutputLevels
{
    float peak = 0.0f;
    juce::int64 clipped = 0;

    void measure (const juce::AudioBuffer<float>& buffer, int start, int count);
};

/** One run of the plug-in's processor over the frames of an input. */
struct RenderJob
{
    juce::AudioFormatReader& reader;
    juce::int64 frames;
    const StoredSettings& settings;
    int outputChannels;
    int blockSize;

    /** Takes each block of finished output; false stops the run. */
    using Sink = std::function<bool (const juce::AudioBuffer<float>& buffer, int start, int count)>;

    /** Renders every frame, scaled by gain, into sink, drawing a progress bar on
        progress when that is a terminal. False when the sink gave up. */
    bool run (float gain, const Sink& sink, std::ostream* progress) const;
};

} // namespace quillon
