#include "AudioInput.h"

#include "IRLoader.h"

namespace quillon
{

namespace
{
    bool isSupportedSampleFormat (unsigned bits, bool floatingPoint)
    {
        return floatingPoint ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    }

    /** JUCE reads the 16-bit channel field of WAV and AIFF headers as a signed number
        and widens it, so 65535 arrives as 4294967295; this is the header's number. */
    juce::uint64 channelsInHeader (unsigned numChannels)
    {
        return numChannels > 0xffff ? (numChannels & 0xffff) : numChannels;
    }

    /** The frames actually present in an uncompressed file: mapping it clips the
        header's range to the file's size. FLAC states its length in its stream
        header and is taken at its word. */
    juce::int64 framesPresent (const juce::File& file, const juce::AudioFormatReader& reader)
    {
        std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped;

        if (reader.getFormatName() == "WAV file")
            mapped.reset (juce::WavAudioFormat().createMemoryMappedReader (file));
        else if (reader.getFormatName() == "AIFF file")
            mapped.reset (juce::AiffAudioFormat().createMemoryMappedReader (file));

        if (mapped == nullptr || ! mapped->mapEntireFile())
            return reader.lengthInSamples;

        return juce::jmin (reader.lengthInSamples, mapped->getMappedSection().getEnd());
    }

    juce::String hertz (double rate)
    {
        return std::abs (rate) < 1.0e15 && rate == std::floor (rate) ? juce::String ((juce::int64) rate) : juce::String (rate);
    }

    juce::String duration (juce::int64 frames, double rate)
    {
        const auto seconds = (double) frames / rate;
        const auto whole = (juce::int64) std::llround (seconds);
        return seconds < 60.0 ? juce::String (seconds, 2) + " s"
                              : juce::String (whole / 60) + " min " + juce::String (whole % 60) + " s";
    }
}

std::variant<AudioInput, Failure> AudioInput::open (const juce::File& file, unsigned maxChannels)
{
    const auto name = file.getFullPathName();
    auto reader = openAudioFile (file);

    if (reader == nullptr)
        return Failure { "cannot read " + name + " as audio (WAV, AIFF or FLAC)" };

    const auto rate = reader->sampleRate;
    const auto channels = channelsInHeader (reader->numChannels);
    const auto bits = reader->bitsPerSample;

    if (! (rate >= lowestRate && rate <= highestRate))
        return Failure { name + ": sample rate " + hertz (rate) + " Hz is outside the 8000 to 768000 Hz this tool reads" };

    if (! isSupportedSampleFormat (bits, reader->usesFloatingPointData))
        return Failure { name + ": " + juce::String (bits) + "-bit " + (reader->usesFloatingPointData ? "float " : "")
                         + "samples are not supported (8, 16, 24 or 32-bit integer, or 32-bit float)" };

    if (channels < 1 || channels > maxChannels)
        return Failure { name + " has " + juce::String (channels) + " channels; "
                         + (maxChannels == 2 ? "only mono and stereo input is supported"
                                             : "at most " + juce::String (maxChannels) + " are supported") };

    AudioInput input;
    input.frames = framesPresent (file, *reader);

    if (input.frames < reader->lengthInSamples)
        input.warning = name + ": the header promises " + duration (reader->lengthInSamples, rate) + " of audio but the file holds "
                      + duration (input.frames, rate) + "; rendering what is there";

    input.reader = std::move (reader);
    return input;
}

} // namespace quillon
