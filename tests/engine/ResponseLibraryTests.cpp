#include "IRLoader.h"
#include "ResponseCatalogue.h"
#include "ResponseNames.h"

#include <gtest/gtest.h>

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

    juce::File writeWav (const juce::File& file, double rate, int channels, int frames, float scale = 0.5f)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate,
                                                                              (unsigned) channels, 24, {}, 0));
        juce::AudioBuffer<float> data (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                data.setSample (c, i, scale * (c == 0 ? 1.0f : -1.0f) * (float) (i % 100) / 100.0f);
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

TEST (IRLoader, BuiltInResponsesDecodeAndResampleAtStandardRates)
{
    IRLoader loader;
    EXPECT_EQ (loader.loadFromMemory (nullptr, 0, 44100.0).numFrames(), 0) << "nothing decoded yet";

    struct Case { double rate; int frames; };
    for (auto c : { Case { 44100, 1024 }, Case { 22050, 1024 }, Case { 32000, 1024 }, Case { 48000, 1114 },
                    Case { 88200, 2048 }, Case { 96000, 2229 }, Case { 192000, 4458 } })
    {
        const auto r = decodeBuiltIn (loader, c.rate);
        ASSERT_EQ (r.numFrames(), c.frames) << c.rate;
        EXPECT_EQ (r.channel (0)[0], builtInSample (0)) << c.rate;
        EXPECT_EQ (r.channel (0)[c.frames - 1], builtInSample (1023)) << c.rate;
    }

    // A name that is not in the catalogue hands back the response decoded last.
    const auto last = loader.loadFromMemory (ResponseCatalogue::bytes ("nothing"), 0, 44100.0);
    EXPECT_EQ (last.numFrames(), 4458);
}

TEST (IRLoader, ExternalFilesAreReadToALengthSetByTheEngineRate)
{
    TempFolder temp;
    const auto at48k = writeWav (temp.folder.getChildFile ("48k.wav"), 48000, 1, 3000);
    const auto at44k = writeWav (temp.folder.getChildFile ("44k.wav"), 44100, 1, 300);
    const auto stereo = writeWav (temp.folder.getChildFile ("stereo.wav"), 44100, 2, 1024);

    IRLoader loader;
    struct Case { juce::File file; double engineRate; int frames; };
    for (const auto& c : { Case { at48k, 44100, 940 }, Case { at48k, 48000, 1024 }, Case { at44k, 96000, 4458 },
                           Case { at44k, 44100, 1024 }, Case { at44k, 32000, 1024 } })
        EXPECT_EQ (loader.loadFromFile (c.file, c.engineRate).numFrames(), c.frames) << c.file.getFileName() << " " << c.engineRate;

    // A short file is padded with zeros; a stereo file gives its left channel.
    const auto padded = loader.loadFromFile (at44k, 44100);
    EXPECT_NEAR (padded.channel (0)[99], 0.5f * 0.99f, 1.0e-6f);
    EXPECT_EQ (padded.channel (0)[300], 0.0f);
    const auto left = loader.loadFromFile (stereo, 44100);
    EXPECT_GT (left.channel (0)[50], 0.0f);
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

    for (const auto& file : { bytesFile ("text.wav", juce::MemoryBlock ("not a wav file", 14)),
                              bytesFile ("empty.wav", {}),
                              bytesFile ("zero-rate.wav", zeroRate),
                              bytesFile ("truncated.wav", truncated),
                              bytesFile ("many-channels.wav", manyChannels),
                              bytesFile ("huge-cue-table.wav", hugeCueTable),
                              temp.folder.getChildFile ("missing.wav"),
                              temp.folder })
    {
        EXPECT_EQ (loader.loadFromFile (file, 44100).numFrames(), 0) << file.getFileName();
        EXPECT_EQ (loader.currentResponse().numFrames(), 1024) << file.getFileName();
    }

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
