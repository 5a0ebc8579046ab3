#pragma once

#include "Failure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <variant>

namespace quillon
{

/** An audio file being written in the format its name's extension asks for. The
    samples go to a hidden temporary file beside the target, which takes the
    target's place only when every sample and the header are safely written; on any
    failure the target is left as it was and the temporary file is removed. */
class AudioOutput
{
public:
    /** Why target cannot be written in its format, or empty: an extension we have no
        writer for, or float samples in a format that holds integers only. */
    static juce::String formatProblem (const juce::File& target, bool floatSamples);

    static std::variant<std::unique_ptr<AudioOutput>, Failure> create (const juce::File& target, double rate, int channels, bool floatSamples);

    bool write (const juce::AudioBuffer<float>& buffer, int start, int count);

    /** Finishes the file and, when every write succeeded, moves it into place;
        otherwise the temporary file is removed and the failure says why. */
    std::optional<Failure> close();

    ~AudioOutput();

private:
    explicit AudioOutput (const juce::File& target);

    juce::File target;
    juce::TemporaryFile temporary;
    juce::Result streamStatus = juce::Result::ok(); // the stream's first failure; the writer, declared after it, goes first
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

} // namespace quillon
