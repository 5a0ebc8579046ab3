#include "RenderJob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace quillon;

namespace
{
    struct Result
    {
        int status;
        std::string out, errors;
    };

    Result run (std::initializer_list<juce::String> arguments)
    {
        std::ostringstream out, errors;
        const auto status = runRenderCommand (juce::StringArray (arguments.begin(), (int) arguments.size()), out, errors);
        return { status, out.str(), errors.str() };
    }

    /** A temporary folder with a short plucked-sounding test file in it. */
    struct Workspace
    {
        Workspace()
        {
            folder.createDirectory();
            writeWav (input, 44100, 1, 22050);
        }

        ~Workspace() { folder.deleteRecursively(); }

        static void writeWav (const juce::File& file, double rate, int channels, int frames)
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 24, {}, 0));
            juce::AudioBuffer<float> data (channels, frames);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    data.setSample (c, i, 0.5f * std::exp (-0.0002f * (float) i) * std::sin (0.05f * (float) i * (float) (c + 1)));
            writer->writeFromAudioSampleBuffer (data, 0, frames);
        }

        juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillon-render-test", "");
        juce::File input = folder.getChildFile ("in.wav");
    };

    std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::String& path)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (juce::File (path)));
    }

    juce::AudioBuffer<float> samplesOf (const juce::String& path)
    {
        auto reader = readerFor (path);
        juce::AudioBuffer<float> b ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    }
}

TEST (RenderCommand, BadInputGetsOneLineAndAFailingStatus)
{
    Workspace w;
    w.folder.getChildFile ("notes.wav").replaceWithText ("not audio");
    w.folder.getChildFile ("broken.qlx").replaceWithText ("<NOTQUILLON/>");
    const auto in = w.input.getFullPathName(), out = w.path ("out.wav");

    struct Case { std::vector<juce::String> args; int status; const char* message; };
    const std::vector<Case> cases {
        { { in, out, "--set", "c1Fuzz=0.5" }, 1, "unknown parameter \"c1Fuzz\"" },
        { { in, out, "--set", "c1Cabinet=Stack" }, 1, "unknown item \"Stack\" for c1Cabinet" },
        { { in, out, "--set", "c1HPF=1.5" }, 1, "out of range for c1HPF" },
        { { in, out, "--set", "c1LMF=900Hz" }, 1, "out of range for c1LMF" },
        { { in, out, "--set", "c1LMLevel=loud" }, 1, "cannot read \"loud\" as a value for c1LMLevel" },
        { { in, out, "--set", "c1HPF" }, 1, "expected name=value" },
        { { w.path ("missing.wav"), out }, 1, "input file not found" },
        { { w.path ("notes.wav"), out }, 1, "as audio" },
        { { in, w.path ("no/such/folder/out.wav") }, 1, "cannot write" },
        { { in, in }, 1, "refusing to overwrite the input file" },
        { { in, out, "--preset", w.path ("missing.qlx") }, 1, "preset file not found" },
        { { in, out, "--preset", w.path ("broken.qlx") }, 1, "not a Quillon preset" },
        { { in, out, "--ir1", w.path ("missing-ir.wav") }, 1, "response file not found" },
        { { in, out, "--ir2", w.path ("notes.wav") }, 1, "cannot read the response file" },
        { { in, out, "--block", "0" }, 1, "block size must be" },
        { { in }, 2, "expected IN and OUT" },
        { { in, out, "--wobble" }, 2, "unknown option --wobble" },
    };

    for (const auto& c : cases)
    {
        std::ostringstream o, e;
        const auto status = runRenderCommand (juce::StringArray (c.args.data(), (int) c.args.size()), o, e);
        const auto firstLine = e.str().substr (0, e.str().find ('\n'));
        EXPECT_EQ (status, c.status) << firstLine;
        EXPECT_EQ (firstLine.rfind ("quillon-render: ", 0), 0u) << firstLine;
        EXPECT_NE (firstLine.find (c.message), std::string::npos) << "got: " << firstLine;
    }

    EXPECT_TRUE (w.input.existsAsFile());
    EXPECT_GT (w.input.getSize(), 1000);
}

TEST (RenderCommand, RendersAtTheInputRateInTheRequestedFormat)
{
    Workspace w;
    struct Case { std::vector<juce::String> extra; unsigned channels; unsigned bits; };
    for (const auto& c : { Case { {}, 1, 24 }, Case { { "--float" }, 1, 32 }, Case { { "--mono-to-stereo" }, 2, 24 } })
    {
        std::vector<juce::String> args { w.input.getFullPathName(), w.path ("out.wav") };
        args.insert (args.end(), c.extra.begin(), c.extra.end());
        std::ostringstream o, e;
        ASSERT_EQ (runRenderCommand (juce::StringArray (args.data(), (int) args.size()), o, e), 0) << e.str();

        const auto reader = readerFor (w.path ("out.wav"));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, c.channels);
        EXPECT_EQ (reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->lengthInSamples, 22050);
        EXPECT_GT (samplesOf (w.path ("out.wav")).getMagnitude (0, 22050), 0.01f);
    }
}

TEST (RenderCommand, OutputDoesNotDependOnTheBlockSize)
{
    Workspace w;
    ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("512.wav"), "--float" }).status, 0);
    const auto reference = samplesOf (w.path ("512.wav"));

    for (auto block : { "1", "100", "4096" })
    {
        ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("other.wav"), "--float", "--block", block }).status, 0);
        const auto other = samplesOf (w.path ("other.wav"));
        float largest = 0;
        for (int i = 0; i < other.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (other.getSample (0, i) - reference.getSample (0, i)));
        // Equal up to rounding, which the single-precision 20 Hz high-pass magnifies.
        EXPECT_LT (largest, 5.0e-3f * reference.getMagnitude (0, 0, reference.getNumSamples())) << "block " << block;
    }
}

TEST (RenderCommand, SettingsComeFromPresetsAndOverridesAndCanBeSaved)
{
    Workspace w;
    const auto saved = w.path ("saved.qlx");
    const auto r = run ({ w.input.getFullPathName(), w.path ("a.wav"), "--set", "c1Cabinet=Angora", "--set", "c2Microphone=U87",
                          "--set", "c1LMF=250Hz", "--set", "c1LMLevel=-3dB", "--set", "c2HMF=2.5kHz", "--set", "outputLevel=-6dB",
                          "--save-preset", saved });
    ASSERT_EQ (r.status, 0) << r.errors;

    const auto preset = juce::File (saved).loadFileAsString();
    EXPECT_TRUE (preset.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (preset.contains ("sampleRate"));
    const auto e = juce::parseXML (preset);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ ((float) e->getDoubleAttribute ("c1Cabinet"), 0.02f);
    EXPECT_EQ ((float) e->getDoubleAttribute ("c2Microphone"), 0.08f);
    EXPECT_FLOAT_EQ ((float) e->getDoubleAttribute ("c1LMF"), 0.3f);
    EXPECT_FLOAT_EQ ((float) e->getDoubleAttribute ("c1LMLevel"), 0.25f);
    EXPECT_FLOAT_EQ ((float) e->getDoubleAttribute ("c2HMF"), 2000.0f / 9500.0f);
    EXPECT_NEAR (e->getDoubleAttribute ("outputLevel"), 0.501187, 1.0e-5);

    // Loading the preset renders the same file.
    ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("b.wav"), "--preset", saved }).status, 0);
    const auto a = samplesOf (w.path ("a.wav")), b = samplesOf (w.path ("b.wav"));
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (RenderCommand, ListsChoicesAndParameters)
{
    const auto r = run ({ "--list" });
    EXPECT_EQ (r.status, 0);
    for (auto* text : { "Top Boost", "U87", "Off Axis", "Far", "c1HPF", "20 to 120 Hz", "c2Pan" })
        EXPECT_NE (r.out.find (text), std::string::npos) << text;
    EXPECT_EQ (r.out.find ("sampleRate"), std::string::npos);
}
