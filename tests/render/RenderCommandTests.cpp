#include "FileSizeLimit.h"
#include "PresetFiles.h"
#include "RenderCommand.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <unistd.h>

using namespace quillon;

namespace
{
    struct Result
    {
        int status = -1;
        std::string out, errors;
    };

    Result run (const juce::String* arguments, size_t count)
    {
        std::ostringstream out, errors;
        const auto status = runRenderCommand (juce::StringArray (arguments, (int) count), out, errors);
        return { status, out.str(), errors.str() };
    }

    Result run (std::initializer_list<juce::String> arguments)
    {
        return run (arguments.begin(), arguments.size());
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
            writeAudio (wav, file, rate, channels, frames, [] (int c, int i)
                        { return 0.5f * std::exp (-0.0002f * (float) i) * std::sin (0.05f * (float) i * (float) (c + 1)); });
        }

        static void writeAudio (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int frames,
                                const std::function<float (int channel, int frame)>& sample)
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 24, {}, 0));
            juce::AudioBuffer<float> data (channels, frames);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    data.setSample (c, i, sample (c, i));
            writer->writeFromAudioSampleBuffer (data, 0, frames);
        }

        /** Every file in the folder with its contents, to show that a run changed nothing it should not. */
        std::map<juce::String, juce::MemoryBlock> snapshot() const
        {
            std::map<juce::String, juce::MemoryBlock> files;
            for (const auto& f : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*", juce::File::FollowSymlinks::no))
                f.loadFileAsData (files[f.getRelativePathFrom (folder)]);
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, ".*", juce::File::FollowSymlinks::no))
                files[f.getRelativePathFrom (folder)]; // hidden: a leftover temporary file
            return files;
        }

        juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillon-render-test", "");
        juce::File input = folder.getChildFile ("in.wav");
    };

    /** A PCM WAV file whose header says what the fault needs and whose data is dataBytes of silence. */
    juce::MemoryBlock wavWithHeader (int rate, int channels, int bits, juce::uint32 declaredDataBytes, int dataBytes)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (rate);
        out.writeInt (rate * channels * ((bits + 7) / 8));
        out.writeShort ((short) (channels * ((bits + 7) / 8)));
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt ((int) declaredDataBytes);
        out.writeRepeatedByte (0, (size_t) dataBytes);
        return out.getMemoryBlock();
    }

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
    w.folder.getChildFile ("cut.qlx").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUILLONSETTINGS outputLevel=\"0.9\"");
    w.folder.getChildFile ("2GHz.wav").replaceWithData (wavWithHeader (2000000000, 1, 16, 2000, 2000).getData(), 2000 + 44);
    w.folder.getChildFile ("4kHz.wav").replaceWithData (wavWithHeader (4000, 1, 16, 2000, 2000).getData(), 2000 + 44);
    w.folder.getChildFile ("13bit.wav").replaceWithData (wavWithHeader (44100, 1, 13, 2000, 2000).getData(), 2000 + 44);
    w.folder.getChildFile ("65535ch.wav").replaceWithData (wavWithHeader (44100, 65535, 16, 131070, 131070).getData(), 131070 + 44);
    w.folder.getChildFile ("3ch.wav").replaceWithData (wavWithHeader (44100, 3, 16, 6000, 6000).getData(), 6000 + 44);
    w.folder.getChildFile ("silent.wav").replaceWithData (wavWithHeader (44100, 1, 16, 2000, 2000).getData(), 2000 + 44);
    w.folder.getChildFile ("empty.wav").replaceWithData (wavWithHeader (44100, 1, 16, 0, 0).getData(), 44);
    w.folder.getChildFile ("768kHz.wav").replaceWithData (wavWithHeader (768000, 1, 16, 2000, 2000).getData(), 2000 + 44);
    const auto in = w.input.getFullPathName(), out = w.path ("out.wav");

    struct Case { std::vector<juce::String> args; int status; juce::String message; };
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
        { { in, out, "--preset", w.path ("cut.qlx") }, 1, "not a Quillon preset" },
        { { in, out, "--ir1", w.path ("missing-ir.wav") }, 1, "response file not found" },
        { { in, out, "--ir2", w.path ("notes.wav") }, 1, "cannot read the response file" },
        { { in, out, "--block", "0" }, 1, "block size must be" },
        { { in }, 2, "expected IN and OUT" },
        { { in, out, "--wobble" }, 2, "unknown option --wobble" },
        { { in, out, in }, 2, "several inputs need -o DIR" },
        { { in, out, "--set", "c1Cabinet=0.5" }, 1, "c1Cabinet=0.5 names no cabinet: give its name or a value from 0.01 to 0.20" },
        { { in, out, "--set", "c2MicDistance=0.035" }, 1, "c2MicDistance=0.035 names no distance" },
        { { in, out, "--set", "c1HMF=2000" }, 1, "out of range for c1HMF (0 to 1, or 500 to 10000 Hz); a number without a unit is read from 0 to 1, so for Hz write 2000Hz" },
        { { in, out, "--set", "outputLevel=-6" }, 1, "for dB write -6dB" },
        { { in, w.path ("out.mp3") }, 1, "cannot write out.mp3: the output's name must end in .wav, .flac, .aiff or .aif" },
        { { in, w.path ("out.flac"), "--float" }, 1, "cannot write out.flac: FLAC files hold no float samples" },
        { { in, w.path ("out.aiff"), "--float" }, 1, "cannot write out.aiff: AIFF files hold no float samples" },
        { { in, out, "--normalize", "3" }, 1, "--normalize takes a peak level in dB from -100 to 0" },
        { { in, out, "--normalize", "loud" }, 1, "--normalize takes a peak level" },
        { { w.path ("2GHz.wav"), out }, 1, "2GHz.wav: sample rate 2000000000 Hz is outside the 8000 to 768000 Hz" },
        { { w.path ("4kHz.wav"), out }, 1, "4kHz.wav: sample rate 4000 Hz is outside" },
        { { w.path ("13bit.wav"), out }, 1, "13bit.wav: 13-bit samples are not supported" },
        { { w.path ("65535ch.wav"), out }, 1, "65535ch.wav has 65535 channels; only mono and stereo input is supported" },
        { { w.path ("3ch.wav"), out }, 1, "3ch.wav has 3 channels; only mono and stereo input is supported" },
        { { in, out, "--ir1", w.path ("2GHz.wav") }, 1, "cannot read the response file: " + w.path ("2GHz.wav") + ": sample rate 2000000000 Hz" },
        { { in, out, "--ir2", w.path ("65535ch.wav") }, 1, "65535ch.wav has 65535 channels; at most 64 are supported" },
        { { in, out, "--ir1", w.path ("silent.wav") }, 1, "silent.wav as a response: the 23.2 ms a response lasts are silent" },
        { { in, out, "--ir1", w.path ("empty.wav") }, 1, "empty.wav as a response: it holds no samples" },
        { { in, out, "--ir2", w.path ("768kHz.wav") }, 1, "768kHz.wav as a response: its rate, 768000 Hz, is above the 384000 Hz" },
        { { w.folder.getFullPathName(), out }, 1, "is a folder, not an audio file" },
        { { in, out, "--ir1", w.folder.getFullPathName() }, 1, "is a folder, not a response file" },
        { { in, out, "--preset", w.folder.getFullPathName() }, 1, "is a folder, not a preset" },
    };

    for (const auto& c : cases)
    {
        std::ostringstream o, e;
        const auto status = runRenderCommand (juce::StringArray (c.args.data(), (int) c.args.size()), o, e);
        const auto firstLine = e.str().substr (0, e.str().find ('\n'));
        EXPECT_EQ (status, c.status) << firstLine;
        EXPECT_EQ (firstLine.rfind ("quillon-render: ", 0), 0u) << firstLine;
        EXPECT_NE (firstLine.find (c.message.toStdString()), std::string::npos) << "got: " << firstLine;
    }

    EXPECT_TRUE (w.input.existsAsFile());
    EXPECT_GT (w.input.getSize(), 1000);
    EXPECT_FALSE (juce::File (out).exists()) << "no failed run leaves an output behind";
}

TEST (RenderCommand, RendersAtTheInputRateInTheRequestedFormat)
{
    Workspace w;
    struct Case { std::vector<juce::String> extra; unsigned channels; unsigned bits; };
    for (const auto& c : { Case { {}, 1, 24 }, Case { { "--float" }, 1, 32 }, Case { { "--mono-to-stereo" }, 2, 24 } })
    {
        std::vector<juce::String> args { w.input.getFullPathName(), w.path ("out.wav"), "--force" };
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
    ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("default.wav"), "--float" }).status, 0);
    const auto reference = samplesOf (w.path ("default.wav"));

    for (auto block : { "1", "100", "512" })
    {
        ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("other.wav"), "--float", "--force", "--block", block }).status, 0);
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

    // Defaults read as one would write them: items by name, values in their units.
    for (auto* text : { "c1Cabinet      a cabinet name, or 0.01 to 0.20,", "default 1960\n", "default On Axis\n", "default 4000 Hz\n",
                        "default 14000 Hz\n", "default 0 dB\n", "default -6.02 dB\n", "default 0.5\n" })
        EXPECT_NE (r.out.find (text), std::string::npos) << text;
    EXPECT_EQ (r.out.find ("sampleRate"), std::string::npos);
}

TEST (RenderCommand, NoOutputEverLandsOnAnInputOrAnExistingFile)
{
    Workspace w;
    const auto in = w.input.getFullPathName();
    Workspace::writeWav (w.folder.getChildFile ("ir.wav"), 48000, 1, 500);
    w.folder.getChildFile ("old.wav").replaceWithText ("an earlier render");
    ASSERT_EQ (run ({ in, w.path ("out.wav"), "--save-preset", w.path ("p.qlx") }).status, 0);
    w.folder.getChildFile ("out.wav").deleteFile();
    ASSERT_TRUE (w.input.createSymbolicLink (w.folder.getChildFile ("link.wav"), true));
    ASSERT_EQ (link (in.toRawUTF8(), w.path ("hard.wav").toRawUTF8()), 0);
    w.folder.getChildFile ("sub").createDirectory();
    const auto viaSub = w.folder.getFullPathName() + "/sub/../in.wav";
    w.folder.getChildFile ("ir-preset.qlx").replaceWithText ("<QUILLONSETTINGS c1extIR=\"" + w.path ("ir.wav") + "\" c1extIRLoaded=\"1\"/>");

    struct Case { std::vector<juce::String> args; juce::String message; };
    const std::vector<Case> cases {
        { { in, in, "--force" }, "refusing to overwrite the input file " + in },
        { { in, viaSub, "--force" }, "refusing to overwrite the input file" },
        { { in, w.path ("link.wav"), "--force" }, "refusing to overwrite the input file " + in + " (" + w.path ("link.wav") + " leads to it)" },
        { { in, w.path ("hard.wav"), "--force" }, "refusing to overwrite the input file" },
        { { in, w.path ("ir.wav"), "--ir1", w.path ("ir.wav"), "--force" }, "refusing to overwrite the response file " + w.path ("ir.wav") },
        { { in, w.path ("ir.wav"), "--preset", w.path ("ir-preset.qlx"), "--force" }, "refusing to overwrite the response file" },
        { { in, w.path ("p.wav"), "--preset", w.path ("p.qlx"), "--save-preset", w.path ("p.qlx"), "--force" }, "refusing to overwrite the preset " + w.path ("p.qlx") },
        { { in, w.path ("new.wav"), "--save-preset", in, "--force" }, "refusing to overwrite the input file " + in },
        { { in, w.path ("new.wav"), "--ir2", w.path ("ir.wav"), "--save-preset", w.path ("ir.wav"), "--force" }, "refusing to overwrite the response file" },
        { { in, w.path ("new.wav"), "--save-preset", w.path ("new.wav") }, "is already an output of this run" },
        { { in, w.path ("old.wav") }, w.path ("old.wav") + " already exists; add --force to replace it" },
        { { in, w.path ("new.wav"), "--save-preset", w.path ("p.qlx") }, w.path ("p.qlx") + " already exists; add --force to replace it\n" },
        { { in, w.path ("new.wav"), "--save-preset", w.path ("no/such/p.qlx") }, "cannot write the preset " + w.path ("no/such/p.qlx") + ": its folder does not exist" },
        { { in, "/dev/null", "--force" }, "/dev/null is not a regular file; refusing to write to it" },
        { { in, "-o", in }, "the output folder " + in + " is a file" },
        { { in, "-o", w.folder.getFullPathName() }, "refusing to overwrite the input file " + in },
        { { w.path ("missing.wav"), w.path ("new.wav"), "--save-preset", w.path ("new.qlx") }, "input file not found" },
    };

    for (const auto& c : cases)
    {
        const auto before = w.snapshot();
        const auto r = run (c.args.data(), c.args.size());
        EXPECT_EQ (r.status, 1) << r.errors;
        EXPECT_NE (r.errors.find (c.message.toStdString()), std::string::npos) << "got: " << r.errors;
        EXPECT_TRUE (w.snapshot() == before) << "a file changed, appeared or was left behind: " << r.errors;
    }

    EXPECT_FALSE (juce::File (w.path ("no")).exists()) << "a preset's missing folder was made";

    // With --force an earlier output is replaced, and only then.
    const auto r = run ({ in, w.path ("old.wav"), "--force" });
    EXPECT_EQ (r.status, 0) << r.errors;
    EXPECT_NE (readerFor (w.path ("old.wav")), nullptr);
}

TEST (RenderCommand, AFailedWriteLeavesNoFileAndSaysWhy)
{
    Workspace w;
    w.folder.getChildFile ("kept.wav").replaceWithText ("an earlier render");

    for (const auto* target : { "new.wav", "new.flac", "kept.wav" })
    {
        const auto before = w.snapshot();
        Result r;
        {
            test::FileSizeLimit limit (4000);
            r = run ({ w.input.getFullPathName(), w.path (target), "--force", "--save-preset", w.path ("p.qlx") });
        }
        EXPECT_EQ (r.status, 1) << target;
        EXPECT_NE (r.errors.find ("cannot write " + w.path (target).toStdString() + ": File too large; nothing was written"), std::string::npos) << r.errors;
        EXPECT_NE (r.errors.find ("the preset " + w.path ("p.qlx").toStdString() + " was not written"), std::string::npos) << r.errors;
        EXPECT_TRUE (w.snapshot() == before) << target << ": a file changed, appeared or was left behind";
    }
}

TEST (RenderCommand, TheOutputsExtensionChoosesItsFormat)
{
    Workspace w;
    ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("reference.wav"), "--float" }).status, 0);
    const auto reference = samplesOf (w.path ("reference.wav"));

    struct Case { const char* name; std::vector<juce::String> extra; const char* format; unsigned bits; bool floatingPoint; };
    for (const auto& c : { Case { "out.wav", {}, "WAV file", 24, false }, Case { "out.WAV", { "--float" }, "WAV file", 32, true },
                           Case { "out.flac", {}, "FLAC file", 24, false }, Case { "out.aiff", {}, "AIFF file", 24, false },
                           Case { "out.aif", {}, "AIFF file", 24, false } })
    {
        std::vector<juce::String> args { w.input.getFullPathName(), w.path (c.name) };
        args.insert (args.end(), c.extra.begin(), c.extra.end());
        const auto r = run (args.data(), args.size());
        ASSERT_EQ (r.status, 0) << r.errors;

        const auto reader = readerFor (w.path (c.name));
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->getFormatName(), c.format) << c.name;
        EXPECT_EQ (reader->bitsPerSample, c.bits) << c.name;
        EXPECT_EQ (reader->usesFloatingPointData, c.floatingPoint) << c.name;
        EXPECT_EQ (reader->lengthInSamples, 22050) << c.name;

        const auto samples = samplesOf (w.path (c.name));
        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            for (int i = 0; i < 22050; ++i)
                ASSERT_NEAR (samples.getSample (channel, i), reference.getSample (0, i), 1.0e-6f) << c.name << " " << channel << " " << i;
        w.folder.getChildFile (c.name).deleteFile();
    }
}

TEST (RenderCommand, ResponseFilesMayBeWavAiffOrFlacAtAnyRate)
{
    Workspace w;
    auto decay = [] (int, int i) { return 0.9f * std::exp (-0.01f * (float) i) * (i % 2 == 0 ? 1.0f : -0.5f); };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    for (const auto rate : { 22050.0, 48000.0, 96000.0 })
    {
        Workspace::writeAudio (wav, w.folder.getChildFile ("ir.wav"), rate, 1, 800, decay);
        Workspace::writeAudio (aiff, w.folder.getChildFile ("ir.aiff"), rate, 1, 800, decay);
        Workspace::writeAudio (flac, w.folder.getChildFile ("ir.flac"), rate, 2, 800, decay);
        ASSERT_EQ (run ({ w.input.getFullPathName(), w.path ("wav.wav"), "--ir1", w.path ("ir.wav"), "--ir2", w.path ("ir.wav"), "--float" }).status, 0);
        const auto expected = samplesOf (w.path ("wav.wav"));

        for (const auto* response : { "ir.aiff", "ir.flac" })
        {
            const auto r = run ({ w.input.getFullPathName(), w.path ("other.wav"), "--ir1", w.path (response), "--ir2", w.path (response), "--float" });
            ASSERT_EQ (r.status, 0) << r.errors;
            EXPECT_NE (r.out.find ("c1 " + std::string (response) + ", c2 " + response), std::string::npos) << r.out;
            const auto other = samplesOf (w.path ("other.wav"));
            for (int i = 0; i < expected.getNumSamples(); ++i)
                ASSERT_EQ (other.getSample (0, i), expected.getSample (0, i)) << response << " at " << rate << " Hz, sample " << i;
            w.folder.getChildFile ("other.wav").deleteFile();
        }
        w.folder.getChildFile ("wav.wav").deleteFile();
    }
}

TEST (RenderCommand, AHeaderPromisingMoreThanTheFileHoldsRendersWhatIsThere)
{
    Workspace w;
    auto bytes = wavWithHeader (44100, 1, 16, 100000000, 2000);
    w.folder.getChildFile ("short.wav").replaceWithData (bytes.getData(), bytes.getSize());

    const auto r = run ({ w.path ("short.wav"), w.path ("out.wav") });
    EXPECT_EQ (r.status, 0) << r.errors;
    EXPECT_NE (r.errors.find ("short.wav: the header promises 18 min 54 s of audio but the file holds 0.02 s; rendering what is there"), std::string::npos) << r.errors;
    EXPECT_EQ (readerFor (w.path ("out.wav"))->lengthInSamples, 1000);
}

TEST (RenderCommand, SaysWhatItDidInOneLine)
{
    Workspace w;
    const auto in = w.input.getFullPathName();
    // A response of constant full-scale samples makes any channel clip.
    juce::WavAudioFormat wav;
    Workspace::writeAudio (wav, w.folder.getChildFile ("loud.wav"), 44100, 1, 1024, [] (int, int) { return 0.99f; });

    const auto plain = run ({ in, w.path ("a.wav"), "--set", "c1Cabinet=Angora", "--set", "c2MicPos=0.02", "--set", "outputLevel=0.25" });
    EXPECT_EQ (plain.status, 0);
    const auto summary = in.toStdString() + " \u2192 " + w.path ("a.wav").toStdString()
                       + ": 44100 Hz, c1 Angora/121/On Axis/Close, c2 1960/121/Off Axis/Close, peak -";
    EXPECT_EQ (plain.out.rfind (summary, 0), 0u) << plain.out;
    EXPECT_NE (plain.out.find (" dBFS, 0 clipped\n"), std::string::npos) << plain.out;
    EXPECT_EQ (std::count (plain.out.begin(), plain.out.end(), '\n'), 1) << plain.out;
    EXPECT_EQ (plain.errors, "");

    const auto clipping = run ({ in, w.path ("b.wav"), "--float", "--ir1", w.path ("loud.wav"), "--set", "outputLevel=1" });
    EXPECT_EQ (clipping.status, 0);
    const auto b = samplesOf (w.path ("b.wav"));
    int beyondFullScale = 0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            beyondFullScale += std::abs (b.getSample (c, i)) > 1.0f ? 1 : 0;
    ASSERT_GT (beyondFullScale, 0);
    const auto peak = juce::String (20.0f * std::log10 (b.getMagnitude (0, b.getNumSamples())), 1).toStdString();
    EXPECT_NE (clipping.out.find ("c1 loud.wav, c2 1960/121/On Axis/Close, peak " + peak + " dBFS, " + std::to_string (beyondFullScale) + " clipped"),
               std::string::npos) << clipping.out;
    EXPECT_NE (clipping.errors.find ("warning: " + w.path ("b.wav").toStdString() + " clips: " + std::to_string (beyondFullScale) + " samples beyond full scale"),
               std::string::npos) << clipping.errors;

    for (const auto* level : { "-1", "-12.5dB" })
    {
        const auto normalised = run ({ in, w.path ("c.wav"), "--ir1", w.path ("loud.wav"), "--set", "outputLevel=1", "--normalize", level, "--force" });
        EXPECT_EQ (normalised.status, 0);
        EXPECT_EQ (normalised.errors, "") << "nothing clips";
        const auto c = samplesOf (w.path ("c.wav"));
        EXPECT_NEAR (20.0f * std::log10 (c.getMagnitude (0, c.getNumSamples())), juce::String (level).getFloatValue(), 0.01f) << level;
        EXPECT_NE (normalised.out.find (", 0 clipped"), std::string::npos) << normalised.out;
    }

    const auto quiet = run ({ in, w.path ("d.wav"), "--quiet" });
    EXPECT_EQ (quiet.status, 0);
    EXPECT_EQ (quiet.out + quiet.errors, "");
}

TEST (RenderCommand, APresetPlaysTheResponseItCarriesWhereTheFileIsMissingAndSaysSo)
{
    Workspace w;
    const auto in = w.input.getFullPathName();
    Workspace::writeWav (w.folder.getChildFile ("My Cab.wav"), 48000, 1, 3000);

    // --save-preset carries what --ir1 plays.
    ASSERT_EQ (run ({ in, w.path ("file.wav"), "--float", "--ir1", w.path ("My Cab.wav"), "--save-preset", w.path ("cab.qlx") }).status, 0);
    const auto preset = presets::read (w.folder.getChildFile ("cab.qlx"));
    ASSERT_NE (preset.settings, nullptr);
    ASSERT_TRUE ((*carriedResponse::fromXml (*preset.settings))[0].has_value());

    ASSERT_TRUE (w.folder.getChildFile ("My Cab.wav").deleteFile());
    const auto carried = run ({ in, w.path ("copy.wav"), "--float", "--preset", w.path ("cab.qlx") });
    ASSERT_EQ (carried.status, 0) << carried.errors;
    EXPECT_NE (carried.out.find (", c1 My Cab.wav (in project), "), std::string::npos) << carried.out;
    EXPECT_EQ (carried.errors.find ("extIR"), std::string::npos) << "nothing is missing: " << carried.errors;

    const auto withFile = samplesOf (w.path ("file.wav")), withCopy = samplesOf (w.path ("copy.wav"));
    ASSERT_EQ (withCopy.getNumSamples(), withFile.getNumSamples());
    for (int c = 0; c < withFile.getNumChannels(); ++c)
        for (int i = 0; i < withFile.getNumSamples(); ++i)
            ASSERT_NEAR (withCopy.getSample (c, i), withFile.getSample (c, i), 1.0e-6f * withFile.getMagnitude (0, withFile.getNumSamples())) << i;

    // Nothing carried: the channel's built-in response plays, as in the plug-in, and the run says so.
    w.folder.getChildFile ("lost-ir.qlx").replaceWithText ("<QUILLONSETTINGS c2extIR=\"/nowhere/cab.wav\" c2extIRLoaded=\"1\"/>");
    const auto lost = run ({ in, w.path ("lost.wav"), "--float", "--preset", w.path ("lost-ir.qlx") });
    ASSERT_EQ (lost.status, 0) << lost.errors;
    EXPECT_NE (lost.out.find (", c2 1960/121/On Axis/Close (cab.wav missing), "), std::string::npos) << lost.out;
    EXPECT_NE (lost.errors.find ("warning: c2extIR names no response file that is there (/nowhere/cab.wav) and the preset carries no copy of it:"
                                 " channel 2 plays its built-in response 1960/121/On Axis/Close"), std::string::npos) << lost.errors;

    w.folder.getChildFile ("built-in.qlx").replaceWithText ("<QUILLONSETTINGS c2extIR=\"/nowhere/cab.wav\" c2extIRLoaded=\"0\"/>");
    ASSERT_EQ (run ({ in, w.path ("built-in.wav"), "--float", "--preset", w.path ("built-in.qlx") }).status, 0);
    const auto lostSamples = samplesOf (w.path ("lost.wav")), builtIn = samplesOf (w.path ("built-in.wav"));
    for (int i = 0; i < builtIn.getNumSamples(); ++i)
        ASSERT_EQ (lostSamples.getSample (0, i), builtIn.getSample (0, i)) << i;
}

TEST (RenderCommand, HelpAndVersionAnswerWithoutFailing)
{
    struct Case { std::vector<juce::String> args; const char* text; };
    for (const auto& c : { Case { { "--help" }, "usage: quillon-render IN OUT [options]" }, Case { { "-h" }, "-o, --output-dir DIR" },
                           Case { { "in.wav", "--help" }, "--normalize DB" }, Case { { "--version" }, "quillon-render 3.5.1\n" } })
    {
        const auto r = run (c.args.data(), c.args.size());
        EXPECT_EQ (r.status, 0);
        EXPECT_NE (r.out.find (c.text), std::string::npos) << r.out;
        EXPECT_EQ (r.errors, "");
    }
}

TEST (RenderCommand, RendersSeveralFilesIntoAFolderAndReportsEachFailure)
{
    Workspace w;
    w.folder.getChildFile ("other").createDirectory();
    Workspace::writeWav (w.folder.getChildFile ("second.wav"), 48000, 2, 4800);
    Workspace::writeWav (w.folder.getChildFile ("other/in.wav"), 44100, 1, 100);
    w.folder.getChildFile ("notes.wav").replaceWithText ("not audio");
    const auto folder = w.path ("rendered/guitar");

    const auto r = run ({ w.input.getFullPathName(), w.path ("notes.wav"), w.path ("second.wav"), w.path ("other/in.wav"), "-o", folder });
    EXPECT_EQ (r.status, 1);
    EXPECT_NE (r.errors.find ("cannot read " + w.path ("notes.wav").toStdString() + " as audio"), std::string::npos) << r.errors;
    EXPECT_NE (r.errors.find (folder.toStdString() + "/in.wav is already an output of this run"), std::string::npos) << r.errors;
    EXPECT_NE (r.errors.find ("2 of 4 files failed"), std::string::npos) << r.errors;
    EXPECT_EQ (std::count (r.out.begin(), r.out.end(), '\n'), 2) << r.out;

    struct Case { const char* name; double rate; unsigned channels; int frames; };
    for (const auto& c : { Case { "in.wav", 44100, 1, 22050 }, Case { "second.wav", 48000, 2, 4800 } })
    {
        const auto reader = readerFor (folder + "/" + c.name);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (reader->numChannels, c.channels);
        EXPECT_EQ (reader->lengthInSamples, c.frames);
    }
    EXPECT_FALSE (juce::File (folder).getChildFile ("notes.wav").exists());

    const auto again = run ({ w.input.getFullPathName(), w.path ("second.wav"), "-o", folder, "--quiet" });
    EXPECT_EQ (again.status, 1) << "both exist";
    EXPECT_EQ (run ({ w.input.getFullPathName(), w.path ("second.wav"), "-o", folder, "--force" }).status, 0);
}
