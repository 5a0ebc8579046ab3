#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillon
{

/** What the loader read from an external response file, before any resampling: the
    samples of its first channel at the file's own rate, that rate and the file's name.
    A channel plays it, and projects and presets carry it, so the response still plays
    where the file is missing. */
struct ExternalResponse
{
    std::vector<float> samples;
    double sampleRate = 0.0;
    juce::String fileName;

    bool operator== (const ExternalResponse&) const = default;
};

} // namespace quillon
