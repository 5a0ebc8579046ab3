#include "IRLoader.h"
#include "CarriedResponse.h"
#include "RegularFileInputStream.h"

#include "BandLimitedResampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace quillon
{

namespace
{
    constexpr double builtInRate = 44100.0;
    constexpr double builtInLength = 1024.0;

    /** How late a response from ownRate plays at the engine rate: as late as a built-in
        response does there (not at all at 44.1 kHz, where it is not resampled), so the
        two channels line up whatever their files' rates; later only when ownRate forces
        it. Nothing when the response plays as it is. */
    std::optional<double> resamplingDelay (double ownRate, double engineRate)
    {
        const auto aligned = engineRate == builtInRate ? 0.0 : qordsp::minimumResamplingDelay (builtInRate, engineRate);

        if (ownRate == engineRate && aligned == 0.0)
            return std::nullopt;

        return std::max (aligned, qordsp::minimumResamplingDelay (ownRate, engineRate));
    }

    /** The response at the engine rate, with the same gain and time span as at its own
        rate: a response has b / a times as many samples at rate b, each a / b as large. */
    qordsp::Buffer atEngineRate (const qordsp::Buffer& response, double ownRate, double engineRate)
    {
        const auto delay = resamplingDelay (ownRate, engineRate);

        if (! delay)
            return response;

        auto resampled = qordsp::resampleBandLimited (response, ownRate, engineRate, *delay);
        const auto gain = (float) (ownRate / engineRate);

        for (int32_t i = 0; i < resampled.numFrames(); ++i)
            resampled.channel (0)[i] *= gain;

        return resampled;
    }

    /** The first channel of samples 0 to n - 1; past the end of the file, zeros. */
    qordsp::Buffer readFirstChannel (juce::AudioFormatReader& reader, int n)
    {
        juce::AudioBuffer<float> samples (1, n);
        reader.read (&samples, 0, n, 0, true, false);
        return qordsp::Buffer (n, samples.getReadPointer (0));
    }

    /** Silence, or a sample that is no finite number, would mute the channel or the
        whole mix: such a file is damaged or no response at all. */
    bool holdsSound (const qordsp::Buffer& response) noexcept
    {
        const auto* x = response.channel (0);
        const auto finite = std::all_of (x, x + response.numFrames(), [] (float v) { return std::isfinite (v); });
        return finite && std::any_of (x, x + response.numFrames(), [] (float v) { return v != 0.0f; });
    }

    bool fitsAsResponse (double samples) noexcept
    {
        return samples >= 1.0 && samples <= (double) IRLoader::maxResponseSamples;
    }

    /** Whether a response of this many samples fits both at its own rate and at the engine's. */
    bool fitsAtBothRates (double samples, double ownRate, double engineRate)
    {
        if (! fitsAsResponse (samples))
            return false;

        const auto delay = resamplingDelay (ownRate, engineRate);
        return ! delay || fitsAsResponse (qordsp::resampledFrames ((int32_t) samples, ownRate, engineRate, *delay));
    }

    /** Where a data chunk whose size was never filled in (0) keeps its size field,
        and the size it has: whatever follows it. */
    struct UnsetDataSize
    {
        juce::int64 offset = -1;
        juce::uint32 size = 0;
    };

    /** Walks a WAV file's chunks and checks the counts the WAV reader trusts before
        it allocates: every chunk but the sample data must fit in the file (data may
        be cut short, which reads as what is there), and the cue-point and loop tables
        must fit in their chunks. The RIFF size is not checked: writers that stream
        leave it unset (0xFFFFFFFF), and the chunks show what the file holds. */
    std::optional<UnsetDataSize> checkChunks (juce::InputStream& in)
    {
        const auto total = in.getTotalLength();
        char riff[4], wave[4];

        if (in.read (riff, 4) != 4 || std::memcmp (riff, "RIFF", 4) != 0 || ! in.setPosition (8)
            || in.read (wave, 4) != 4 || std::memcmp (wave, "WAVE", 4) != 0)
            return std::nullopt;

        UnsetDataSize unset;

        for (auto position = (juce::int64) 12; position + 8 <= total;)
        {
            char id[4];
            in.setPosition (position);
            in.read (id, 4);
            auto size = (juce::int64) (juce::uint32) in.readInt();
            const auto body = position + 8;
            const auto isData = std::memcmp (id, "data", 4) == 0;

            if (isData && size == 0 && unset.offset < 0)
            {
                size = juce::jmin (total - body, (juce::int64) 0xfffffffe);
                unset = { position + 4, (juce::uint32) size };
            }

            if (! isData && body + size > total)
                return std::nullopt;

            auto tableFits = [&] (juce::int64 countOffset, juce::int64 headerSize)
            {
                in.setPosition (body + countOffset);
                return headerSize + (juce::int64) (juce::uint32) in.readInt() * 24 <= size;
            };

            if (std::memcmp (id, "cue ", 4) == 0 && ! tableFits (0, 4))
                return std::nullopt;

            if (std::memcmp (id, "smpl", 4) == 0 && ! tableFits (28, 36))
                return std::nullopt;

            position = body + size + (size & 1);
        }

        return unset;
    }

    /** Reads a WAV file as if its unset data size had been filled in, so the reader
        takes the samples that follow instead of reading them as further chunks. */
    class DataSizeFilledIn final : public juce::InputStream
    {
    public:
        DataSizeFilledIn (std::unique_ptr<juce::InputStream> file, UnsetDataSize unsetSize)
            : source (std::move (file)), unset (unsetSize) {}

        juce::int64 getTotalLength() override    { return source->getTotalLength(); }
        bool isExhausted() override              { return source->isExhausted(); }
        juce::int64 getPosition() override       { return source->getPosition(); }
        bool setPosition (juce::int64 p) override { return source->setPosition (p); }

        int read (void* destination, int maxBytes) override
        {
            const auto start = source->getPosition();
            const auto got = source->read (destination, maxBytes);

            for (int i = 0; i < 4; ++i)
                if (const auto at = unset.offset + i - start; at >= 0 && at < got)
                    static_cast<char*> (destination)[at] = (char) (unset.size >> (8 * i));

            return got;
        }

    private:
        std::unique_ptr<juce::InputStream> source;
        UnsetDataSize unset;
    };
}

qordsp::Buffer IRLoader::loadFromMemory (const void* bytes, int size, double engineRate)
{
    if (bytes == nullptr || size <= 0)
        return current;

    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (bytes, (size_t) size, false), true));

    if (reader == nullptr || ! fitsAtBothRates ((double) reader->lengthInSamples, builtInRate, engineRate))
        return current;

    current = atEngineRate (readFirstChannel (*reader, (int) reader->lengthInSamples), builtInRate, engineRate);
    return current;
}

double IRLoader::samplesRead (double fileRate)
{
    return std::ceil (builtInLength * fileRate / builtInRate);
}

std::optional<ExternalResponse> IRLoader::readFile (const juce::File& file)
{
    const auto reader = openAudioFile (file);

    // A rate of zero would divide by zero below. A file without samples or channels
    // has nothing to read, and the reader mishandles absurd channel counts.
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || reader->lengthInSamples <= 0
        || reader->numChannels == 0 || reader->numChannels > maxChannels)
        return std::nullopt;

    const auto n = samplesRead (reader->sampleRate);

    // Beyond 384 kHz a project could not carry a copy of what is read, and a state or
    // preset holding one would not be read back: such a file is refused here, for
    // every format alike, rather than played and then lost.
    if (! fitsAsResponse (n) || n > (double) carriedResponse::maxSamples)
        return std::nullopt;

    // JUCE's FLAC reader takes a new rate from any stream header it meets while
    // reading; the rate checked above is the one the samples are resampled from.
    const auto fileRate = reader->sampleRate;
    const auto response = readFirstChannel (*reader, (int) n);

    if (! holdsSound (response))
        return std::nullopt;

    const auto* samples = response.channel (0);
    return ExternalResponse { { samples, samples + response.numFrames() }, fileRate, file.getFileName() };
}

qordsp::Buffer IRLoader::loadExternal (const ExternalResponse& response, double engineRate)
{
    if (! (response.sampleRate > 0.0) || ! fitsAtBothRates ((double) response.samples.size(), response.sampleRate, engineRate))
        return {};

    const qordsp::Buffer samples ((int32_t) response.samples.size(), response.samples.data());

    if (! holdsSound (samples))
        return {};

    current = atEngineRate (samples, response.sampleRate, engineRate);
    return current;
}

qordsp::Buffer IRLoader::loadFromFile (const juce::File& file, double engineRate)
{
    const auto response = readFile (file);
    return response ? loadExternal (*response, engineRate) : qordsp::Buffer();
}

bool IRLoader::isResponseFile (const juce::File& file)
{
    return IRLoader().loadFromFile (file, builtInRate).numFrames() > 0;
}

namespace
{
    /** JUCE's AIFF reader reads whole frames through a buffer of a few kilobytes: a
        header whose frame holds no bytes makes it divide by zero, and one whose frame
        outgrows the buffer makes it loop for ever. Real frames are far from both. */
    bool hasReadableFrames (const juce::AudioFormatReader& reader)
    {
        return reader.bitsPerSample >= 8 && reader.bitsPerSample <= 32
            && reader.numChannels >= 1 && reader.numChannels <= IRLoader::maxChannels;
    }

    /** The file read through a buffer: the readers ask for a few kilobytes at a time,
        and a long file would otherwise cost a system call for each. */
    std::unique_ptr<juce::InputStream> openBuffered (const juce::File& file)
    {
        constexpr int bufferBytes = 1 << 16;

        if (auto regular = RegularFileInputStream::open (file))
            return std::make_unique<juce::BufferedInputStream> (regular.release(), bufferBytes, true);

        return nullptr;
    }
}

std::unique_ptr<juce::AudioFormatReader> openAudioFile (const juce::File& file)
{
    auto stream = openBuffered (file);

    if (stream == nullptr)
        return nullptr;

    if (const auto unsetDataSize = checkChunks (*stream); unsetDataSize && stream->setPosition (0))
    {
        if (unsetDataSize->offset >= 0)
            stream = std::make_unique<DataSizeFilledIn> (std::move (stream), *unsetDataSize);

        return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (stream.release(), true));
    }

    juce::AiffAudioFormat aiff;
   #if JUCE_USE_FLAC
    juce::FlacAudioFormat flac;
    const std::initializer_list<juce::AudioFormat*> formats { &aiff, &flac };
   #else
    const std::initializer_list<juce::AudioFormat*> formats { &aiff }; // the Windows build reads no FLAC
   #endif

    for (auto* format : formats)
        if (auto formatStream = openBuffered (file))
            if (std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (formatStream.release(), true)); reader != nullptr)
                return hasReadableFrames (*reader) ? std::move (reader) : nullptr;

    return nullptr;
}

} // namespace quillon
