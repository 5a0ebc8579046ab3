#pragma once

#include "Buffer.h"
#include "ExternalResponse.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace quillon
{

/** Decodes impulse responses, built-in or from audio files, into one channel of
    samples at the engine's sample rate. Runs on the calling thread and allocates:
    never call it from the audio thread. */
class IRLoader
{
public:
    /** Decodes an embedded response (taken to be at 44100 Hz) for the engine rate.
        With no bytes, or bytes that are no WAV file, the response decoded last is
        handed back. */
    qordsp::Buffer loadFromMemory (const void* bytes, int size, double engineRate);

    /** Decodes the first channel of a WAV, AIFF or FLAC file for the engine rate: as
        much of the file as a built-in response lasts (1024 samples at 44100 Hz), so a
        response keeps its time span and its gain at every rate. A file that cannot be
        read as a response gives an empty buffer and leaves the current response as it was. */
    qordsp::Buffer loadFromFile (const juce::File& file, double engineRate);

    /** What loadFromFile reads of a file before resampling; nothing when the file
        cannot be read as a response. */
    static std::optional<ExternalResponse> readFile (const juce::File& file);

    /** Brings what was read from a file (or carried in a project) to the engine rate, as
        loadFromFile does; an empty buffer, and the current response left as it was,
        when it holds no sound or would be too long at that rate. */
    qordsp::Buffer loadExternal (const ExternalResponse& response, double engineRate);

    /** Whether the file gives a response: what loadFromFile refuses, this refuses. */
    static bool isResponseFile (const juce::File& file);

    /** How many samples of a file at this rate are read: as long as a built-in response lasts. */
    static double samplesRead (double fileRate);

    /** The names of the files it reads, as a file browser's wildcards. */
   #if JUCE_USE_FLAC
    static constexpr const char* filePatterns = "*.wav;*.aif;*.aiff;*.flac";
   #else
    static constexpr const char* filePatterns = "*.wav;*.aif;*.aiff"; // the Windows build reads no FLAC
   #endif

    /** The most recently decoded response (empty before the first decode). */
    const qordsp::Buffer& currentResponse() const noexcept { return current; }

    /** The longest response we ever build a convolution from: about five seconds at
        192 kHz. Longer requests come only from absurd rates in a file or a state. */
    static constexpr int maxResponseSamples = 1 << 20;

    /** More channels than any real recording has; a header claiming more is damaged. */
    static constexpr unsigned maxChannels = 64;

private:
    juce::WavAudioFormat wav;
    qordsp::Buffer current;
};

/** A reader for a WAV, AIFF or FLAC file, whatever its name ends in; nullptr when the
    file is none of these. A WAV file's chunks are checked before JUCE's reader trusts them. */
std::unique_ptr<juce::AudioFormatReader> openAudioFile (const juce::File& file);

} // namespace quillon
