#include "BandLimitedResampling.h"
#include "IRLoader.h"
#include "ResponseCatalogue.h"
#include "ResponseNames.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <limits>
#include <vector>

using namespace quillon;

TEST (ResponseNames, SelectionsComposeResponseNames)
{
    struct Case { float cabinet, microphone, position, distance; const char* name; };
    for (auto c : { Case { 0.01f, 0.01f, 0.01f, 0.01f, "1960 121 On Axis Close" },
                    Case { 0.2f, 0.08f, 0.02f, 0.03f, "Motown U87 Off Axis Far" },
                    Case { 0.16f, 0.05f, 0.01f, 0.02f, "Top Boost 57 On Axis Mid" },
                    Case { 0.5f, 0.01f, 0.01f, 0.01f, " 121 On Axis Close" },
                    Case { 0.01f, 0.09f, 0.03f, 0.04f, "1960   " } })
        EXPECT_EQ (ResponseSelection::fromParameters (c.cabinet, c.microphone, c.position, c.distance).name, c.name);

    // The nearest float to index / 100 truncates to the intended number for every item.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (selectionNumber (selectionValue (i)), (i + 1) * 10) << i;

    EXPECT_EQ (selectionNumber (1.0e30f), 0);
    EXPECT_EQ (cabinetName (15), "");
    EXPECT_EQ (microphoneName (80), "U87");
}

TEST (ResponseCatalogue, FindsEveryNameExactlyAndNothingElse)
{
    int found = 0;
    for (auto& cabinet : cabinetNames())
        for (auto& mic : microphoneNames())
            for (auto& position : micPositionNames())
                for (auto& distance : micDistanceNames())
                {
                    const auto name = cabinet + " " + mic + " " + position + " " + distance;
                    found += ResponseCatalogue::size (name) == 3576 && ResponseCatalogue::bytes (name) != nullptr;
                }

    EXPECT_EQ (found, 960);

    for (auto* missing : { "motown U87 Off Axis Far", "Motown U87 Off Axis Far ", "Motown  U87 Off Axis Far", "", " 121 On Axis Close" })
    {
        EXPECT_EQ (ResponseCatalogue::bytes (missing), nullptr) << missing;
        EXPECT_EQ (ResponseCatalogue::size (missing), 0) << missing;
    }
}

namespace
{
    const char* const motown = "Motown U87 Off Axis Far";

    qordsp::Buffer decodeBuiltIn (IRLoader& loader, double rate)
    {
        return loader.loadFromMemory (ResponseCatalogue::bytes (motown), ResponseCatalogue::size (motown), rate);
    }

    /** Samples of the embedded 24-bit file, scaled as the reader scales them. */
    float builtInSample (int index)
    {
        const auto* b = static_cast<const unsigned char*> (ResponseCatalogue::bytes (motown)) + 44 + 3 * index;
        const auto value = (int32_t) ((uint32_t) b[0] << 8 | (uint32_t) b[1] << 16 | (uint32_t) b[2] << 24) >> 8;
        return (float) value / 8388608.0f;
    }

    juce::File writeAudio (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int frames, float scale = 0.5f)
    {
        file.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate,
                                                                                 (unsigned) channels, 24, {}, 0));
        juce::AudioBuffer<float> data (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                data.setSample (c, i, scale * (c == 0 ? 1.0f : -1.0f) * (float) (i % 100) / 100.0f);
        writer->writeFromAudioSampleBuffer (data, 0, frames);
        return file;
    }

    juce::File writeWav (const juce::File& file, double rate, int channels, int frames, float scale = 0.5f)
    {
        juce::WavAudioFormat wav;
        return writeAudio (wav, file, rate, channels, frames, scale);
    }

    /** A smooth, decaying 700 Hz resonance, much like a miked speaker's response, sampled at rate. */
    juce::File writeResonanceWav (const juce::File& file, double rate, int frames)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
        juce::AudioBuffer<float> data (1, frames);
        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            data.setSample (0, i, (float) (0.5 * std::exp (-t / 0.002) * std::sin (2.0 * juce::MathConstants<double>::pi * 700.0 * t)));
        }
        writer->writeFromAudioSampleBuffer (data, 0, frames);
        return file;
    }

    struct TempFolder
    {
        TempFolder()  { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillon-test", "");
    };
}

namespace
{
    /** The response's gain in dB over the third of an octave around hz (its power
        averaged over 24 frequencies), the way its tone is heard. */
    double gainDb (const qordsp::Buffer& r, double rate, double hz)
    {
        double power = 0.0;
        for (int k = 0; k < 24; ++k)
        {
            const auto f = hz * std::pow (2.0, (k - 11.5) / 72.0);
            std::complex<double> sum;
            for (int i = 0; i < r.numFrames(); ++i)
                sum += (double) r.channel (0)[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * i / rate);
            power += std::norm (sum) / 24.0;
        }
        return 10.0 * std::log10 (power);
    }

    /** Bands where a response's gain must not depend on the rate; the top one ends
        below 0.36 times the lowest rate tested. */
    constexpr double probeFrequencies[] = { 100.0, 315.0, 1000.0, 2000.0, 2500.0 };

    /** A response brought to another rate loses nothing; what remains is the resampling
        kernel's ripple, hundredths of a dB. */
    constexpr double gainToleranceDb = 0.05;
}

TEST (IRLoader, BuiltInResponsesKeepTheirGainAndTimeSpanAtEveryRate)
{
    IRLoader loader;
    EXPECT_EQ (loader.loadFromMemory (nullptr, 0, 44100.0).numFrames(), 0) << "nothing decoded yet";

    // At the built-in rate the file's samples come through untouched.
    const auto original = decodeBuiltIn (loader, 44100);
    ASSERT_EQ (original.numFrames(), 1024);
    for (int i : { 0, 7, 1023 })
        EXPECT_EQ (original.channel (0)[i], builtInSample (i)) << i;

    struct Case { double rate; int frames; };
    for (auto c : { Case { 8000, 208 }, Case { 22050, 535 }, Case { 32000, 766 }, Case { 48000, 1140 }, Case { 88200, 2095 },
                    Case { 96000, 2281 }, Case { 176400, 4191 }, Case { 192000, 4562 }, Case { 384000, 9124 } })
    {
        const auto r = decodeBuiltIn (loader, c.rate);
        ASSERT_EQ (r.numFrames(), c.frames) << c.rate;

        for (auto hz : probeFrequencies)
            EXPECT_NEAR (gainDb (r, c.rate, hz), gainDb (original, 44100, hz), gainToleranceDb) << c.rate << " Hz, at " << hz << " Hz";
    }

    // A name that is not in the catalogue hands back the response decoded last.
    const auto last = loader.loadFromMemory (ResponseCatalogue::bytes ("nothing"), 0, 44100.0);
    EXPECT_EQ (last.numFrames(), 9124);
}

TEST (IRLoader, ExternalFilesLastAsLongAsABuiltInResponseAtEveryRate)
{
    TempFolder temp;
    const auto at48k = writeResonanceWav (temp.folder.getChildFile ("48k.wav"), 48000, 3000);
    const auto at44k = writeResonanceWav (temp.folder.getChildFile ("44k.wav"), 44100, 300);
    const auto at96k = writeResonanceWav (temp.folder.getChildFile ("96k.wav"), 96000, 5000);
    const auto stereo = writeWav (temp.folder.getChildFile ("stereo.wav"), 44100, 2, 1024);

    IRLoader loader;
    struct Case { juce::File file; double fileRate, engineRate; int frames; };
    for (const auto& c : { Case { at48k, 48000, 44100, 1047 }, Case { at48k, 48000, 48000, 1139 }, Case { at44k, 44100, 96000, 2281 },
                           Case { at44k, 44100, 44100, 1024 }, Case { at44k, 44100, 32000, 766 }, Case { at96k, 96000, 96000, 2256 },
                           Case { at96k, 96000, 44100, 1047 }, Case { at96k, 96000, 8000, 208 } })
    {
        const auto r = loader.loadFromFile (c.file, c.engineRate);
        const auto own = loader.loadFromFile (c.file, c.fileRate);
        EXPECT_EQ (r.numFrames(), c.frames) << c.file.getFileName() << " " << c.engineRate;

        for (auto hz : probeFrequencies)
            EXPECT_NEAR (gainDb (r, c.engineRate, hz), gainDb (own, c.fileRate, hz), gainToleranceDb)
                << c.file.getFileName() << " at " << c.engineRate << " Hz, " << hz << " Hz";
    }

    // A short file is padded with zeros; a stereo file gives its left channel.
    const auto padded = loader.loadFromFile (writeWav (temp.folder.getChildFile ("short.wav"), 44100, 1, 300), 44100);
    EXPECT_NEAR (padded.channel (0)[99], 0.5f * 0.99f, 1.0e-6f);
    EXPECT_EQ (padded.channel (0)[300], 0.0f);
    const auto left = loader.loadFromFile (stereo, 44100);
    EXPECT_GT (left.channel (0)[50], 0.0f);
}

namespace
{
    juce::File writeFloatWav (const juce::File& file, double rate, const std::vector<float>& samples)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 32, {}, 0));
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
        return file;
    }

    /** The gain in dB at hz alone (the response's spectrum there, summed with a rotating phasor). */
    double gainAtDb (const qordsp::Buffer& r, double rate, double hz)
    {
        const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / rate);
        std::complex<double> sum, phasor (1.0);
        for (int i = 0; i < r.numFrames(); ++i, phasor *= step)
            sum += (double) r.channel (0)[i] * phasor;
        return 20.0 * std::log10 (std::abs (sum));
    }

    /** As many samples as the loader reads at rate: a spike first, then what follows makes. */
    std::vector<float> spikeThen (double rate, const std::function<float (size_t)>& follows)
    {
        std::vector<float> samples ((size_t) std::ceil (1024.0 * rate / 44100.0));
        samples[0] = 1.0f;
        for (size_t i = 1; i < samples.size(); ++i)
            samples[i] = follows (i);
        return samples;
    }
}

TEST (IRLoader, ASpikeAtTimeZeroPlaysAtTheSameLevelAndToneAtEveryRate)
{
    TempFolder temp;
    IRLoader loader;

    for (auto fileRate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        // A unit impulse, and a bright response: a direct spike, then decaying noise.
        juce::Random random (28);
        const auto noise = [&] (size_t i) { return 0.25f * (2.0f * random.nextFloat() - 1.0f) * (float) std::exp (-(double) i / (0.0005 * fileRate)); };

        for (const auto& file : { writeFloatWav (temp.folder.getChildFile ("impulse.wav"), fileRate, spikeThen (fileRate, [] (size_t) { return 0.0f; })),
                                  writeFloatWav (temp.folder.getChildFile ("bright.wav"), fileRate, spikeThen (fileRate, noise)) })
        {
            const auto own = loader.loadFromFile (file, fileRate);

            for (auto sessionRate : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
            {
                const auto played = loader.loadFromFile (file, sessionRate);
                const auto top = 0.4 * std::min (fileRate, sessionRate);

                for (int k = 0; k <= 40; ++k)
                {
                    const auto hz = 100.0 * std::pow (top / 100.0, k / 40.0);
                    ASSERT_NEAR (gainAtDb (played, sessionRate, hz), gainAtDb (own, fileRate, hz), 0.2)
                        << file.getFileName() << " at " << fileRate << " Hz played at " << sessionRate << " Hz, at " << hz << " Hz";
                }
            }
        }
    }
}

TEST (IRLoader, ResponsesFromEveryRateLineUpWithTheBuiltInOnes)
{
    // Two channels mixed would comb if one response came later than the other: at every
    // session rate but 44.1 kHz, a file at any rate from 44.1 kHz up plays exactly as
    // late as a built-in response (a 44.1 kHz file). At 44.1 kHz built-in responses play
    // as they are, and a file at another rate comes the resampling kernel's least delay late.
    TempFolder temp;
    IRLoader loader;

    const auto phaseAt1k = [] (const qordsp::Buffer& r, double rate)
    {
        std::complex<double> sum;
        for (int i = 0; i < r.numFrames(); ++i)
            sum += (double) r.channel (0)[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
        return std::arg (sum);
    };

    for (auto sessionRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto builtIn = loader.loadFromFile (writeFloatWav (temp.folder.getChildFile ("44k.wav"), 44100.0, spikeThen (44100.0, [] (size_t) { return 0.0f; })), sessionRate);

        for (auto fileRate : { 48000.0, 96000.0, 192000.0 })
        {
            const auto file = writeFloatWav (temp.folder.getChildFile ("other.wav"), fileRate, spikeThen (fileRate, [] (size_t) { return 0.0f; }));
            const auto lag = (phaseAt1k (builtIn, sessionRate) - phaseAt1k (loader.loadFromFile (file, sessionRate), sessionRate))
                           / (2.0 * juce::MathConstants<double>::pi * 1000.0);
            const auto expected = sessionRate == 44100.0 ? qordsp::minimumResamplingDelay (fileRate, sessionRate) : 0.0;
            EXPECT_NEAR (lag, expected, 2.0e-7) << fileRate << " Hz file at " << sessionRate << " Hz"; // a hundredth of a sample
        }
    }
}

TEST (IRLoader, AiffAndFlacFilesAreReadLikeWavFiles)
{
    TempFolder temp;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    IRLoader loader;
    const auto reference = loader.loadFromFile (writeWav (temp.folder.getChildFile ("reference.wav"), 48000, 2, 1000), 44100);
    ASSERT_EQ (reference.numFrames(), 1047);

    // The contents decide the format, not the name.
    struct Case { juce::AudioFormat& format; const char* name; };
    for (const auto& c : { Case { aiff, "response.aiff" }, Case { flac, "response.flac" }, Case { flac, "flac-named.wav" } })
    {
        const auto response = loader.loadFromFile (writeAudio (c.format, temp.folder.getChildFile (c.name), 48000, 2, 1000), 44100);
        ASSERT_EQ (response.numFrames(), 1047) << c.name;
        for (int i = 0; i < 1047; ++i)
            ASSERT_EQ (response.channel (0)[i], reference.channel (0)[i]) << c.name << " " << i;
    }
}

TEST (IRLoader, AFlacFileChangingItsRateMidStreamIsResampledFromTheRateItOpenedWith)
{
    // Found by fuzzing: a second stream header with another rate, met while reading,
    // once made a read of a few thousand samples resample into millions.
    IRLoader loader;
    const auto response = loader.loadFromFile (juce::File (QUILLON_ENGINE_FIXTURES).getChildFile ("flac-changing-rate.flac"), 96000.0);
    EXPECT_LE (response.numFrames(), 2281) << "23.2 ms at 96 kHz, and the resampling kernel's ringing after it";
}

TEST (IRLoader, UnreadableFilesLeaveTheCurrentResponseAlone)
{
    TempFolder temp;
    IRLoader loader;
    const auto good = loader.loadFromFile (writeWav (temp.folder.getChildFile ("good.wav"), 44100, 1, 1024), 44100);
    ASSERT_EQ (good.numFrames(), 1024);

    auto bytesFile = [&] (const char* name, const juce::MemoryBlock& bytes)
    {
        auto f = temp.folder.getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    };

    // A valid file whose rate field is zero, and one declaring an absurd data size.
    juce::MemoryBlock zeroRate, hugeSize;
    temp.folder.getChildFile ("good.wav").loadFileAsData (zeroRate);
    hugeSize = zeroRate;
    auto chunk = [] (juce::MemoryBlock& b, const char* id)
    {
        auto* bytes = static_cast<char*> (b.getData());
        return bytes + (std::search (bytes, bytes + b.getSize(), id, id + 4) - bytes);
    };
    juce::MemoryBlock manyChannels = zeroRate;
    std::memset (chunk (zeroRate, "fmt ") + 12, 0, 4);
    std::memset (chunk (manyChannels, "fmt ") + 10, 0xff, 2); // 65535 channels: found by fuzzing
    std::memset (chunk (hugeSize, "data") + 4, 0x7f, 4);
    juce::MemoryBlock truncated (hugeSize.getData(), 30); // cut inside the header

    // A cue table claiming far more points than its chunk holds: the reader would allocate them all.
    juce::MemoryBlock hugeCueTable = zeroRate;
    std::memset (chunk (hugeCueTable, "fmt ") + 12, 0x44, 1); // a sane rate again
    const uint32_t cue[] = { 0x20657563 /* "cue " */, 4, 0x0fffffff };
    hugeCueTable.append (cue, sizeof (cue));

    // AIFF headers whose frames hold no bytes, or more than JUCE's reader can take in
    // one go: it would divide by zero, or loop for ever. Found by fuzzing.
    juce::AiffAudioFormat aiff;
    juce::MemoryBlock noBits, hugeFrames;
    writeAudio (aiff, temp.folder.getChildFile ("good.aiff"), 44100, 2, 1024).loadFileAsData (noBits);
    hugeFrames = noBits;
    std::memset (chunk (noBits, "COMM") + 14, 0, 2);
    std::memset (chunk (hugeFrames, "COMM") + 9, 6, 1);     // 6 channels
    std::memset (chunk (hugeFrames, "COMM") + 14, 0x40, 1); // of 16408 bits

    // Files that hold no sound: only a header (its data promised but cut off), silence,
    // or a sample that is no number, which would mute the whole mix.
    const juce::MemoryBlock headerOnly (hugeSize.getData(), (size_t) (chunk (hugeSize, "data") + 8 - static_cast<char*> (hugeSize.getData())));
    const auto silent = writeWav (temp.folder.getChildFile ("silent.wav"), 44100, 1, 1024, 0.0f);
    juce::MemoryBlock withNaN;
    {
        auto floats = temp.folder.getChildFile ("float.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (floats.createOutputStream().release(), 44100, 1, 32, {}, 0));
        juce::AudioBuffer<float> data (1, 1024);
        data.clear();
        data.setSample (0, 3, 0.5f);
        data.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
        writer->writeFromAudioSampleBuffer (data, 0, 1024);
        writer.reset();
        floats.loadFileAsData (withNaN);
    }

    for (const auto& file : { bytesFile ("text.wav", juce::MemoryBlock ("not a wav file", 14)),
                              bytesFile ("header-only.wav", headerOnly),
                              silent,
                              bytesFile ("nan.wav", withNaN),
                              bytesFile ("no-bits.aiff", noBits),
                              bytesFile ("huge-frames.aiff", hugeFrames),
                              bytesFile ("empty.wav", {}),
                              bytesFile ("zero-rate.wav", zeroRate),
                              bytesFile ("truncated.wav", truncated),
                              bytesFile ("many-channels.wav", manyChannels),
                              bytesFile ("huge-cue-table.wav", hugeCueTable),
                              writeWav (temp.folder.getChildFile ("385k.wav"), 385000, 1, 9000), // above what a project carries
                              temp.folder.getChildFile ("missing.wav"),
                              temp.folder })
    {
        EXPECT_EQ (loader.loadFromFile (file, 44100).numFrames(), 0) << file.getFileName();
        EXPECT_EQ (loader.currentResponse().numFrames(), 1024) << file.getFileName();
    }

    EXPECT_GT (loader.loadFromFile (writeWav (temp.folder.getChildFile ("384k.wav"), 384000, 1, 9000), 44100).numFrames(), 0);

    // Declared sizes beyond the file read as the data that is there.
    EXPECT_EQ (loader.loadFromFile (bytesFile ("huge.wav", hugeSize), 44100).numFrames(), 1024);
}

TEST (IRLoader, FilesWhoseSizesWereNeverFilledInAreRead)
{
    TempFolder temp;
    IRLoader loader;
    const auto good = loader.loadFromFile (writeWav (temp.folder.getChildFile ("good.wav"), 44100, 1, 1024), 44100);
    juce::MemoryBlock original;
    temp.folder.getChildFile ("good.wav").loadFileAsData (original);
    const auto dataSizeAt = (size_t) (std::search (static_cast<const char*> (original.getData()),
                                                   static_cast<const char*> (original.getData()) + original.getSize(), "data", "data" + 4)
                                      - static_cast<const char*> (original.getData())) + 4;

    // What recorders and streaming writers leave when they never go back to the header.
    struct Case { const char* name; uint32_t riffSize; bool dataSizeZero; bool withSamples; int frames; };
    for (const auto& c : { Case { "riff-unknown.wav", 0xffffffffu, false, true, 1024 },
                           Case { "data-zero.wav", 0, true, true, 1024 },
                           Case { "both.wav", 0xffffffffu, true, true, 1024 },
                           Case { "no-samples.wav", 0xffffffffu, true, false, 0 } })
    {
        juce::MemoryBlock bytes (original.getData(), c.withSamples ? original.getSize() : dataSizeAt + 4);
        auto* b = static_cast<char*> (bytes.getData());
        if (c.riffSize != 0)
            for (int i = 0; i < 4; ++i)
                b[4 + i] = (char) (c.riffSize >> (8 * i));
        if (c.dataSizeZero)
            std::memset (b + dataSizeAt, 0, 4);

        const auto file = temp.folder.getChildFile (c.name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const auto response = loader.loadFromFile (file, 44100);

        ASSERT_EQ (response.numFrames(), c.frames) << c.name;
        for (int i = 0; i < c.frames; ++i)
            ASSERT_EQ (response.channel (0)[i], good.channel (0)[i]) << c.name << " sample " << i;
    }
}
