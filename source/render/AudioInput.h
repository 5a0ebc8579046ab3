#pragma once

#include "Failure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <variant>

namespace quillon
{

/** An audio file (WAV, AIFF or FLAC) opened for reading after its header has been
    checked against what a recording can be and against what the file holds. */
struct AudioInput
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 frames = 0;  // the frames the file holds, which a damaged header may overstate
    juce::String warning;    // set when the header promises more than the file holds

    static constexpr double lowestRate = 8000.0, highestRate = 768000.0;

    /** Opens a file and checks its rate, sample format and channel count (at most
        maxChannels); a failure names the file and the numbers it found. */
    static std::variant<AudioInput, Failure> open (const juce::File& file, unsigned maxChannels);
};

} // namespace quillon
