#include "FileSizeLimit.h"
#include "QuillonAudioProcessor.h"
#include "RealFft.h"
#include "TransformWisdom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>

using quillon::TransformWisdom;

namespace
{
    struct TemporaryFolder
    {
        TemporaryFolder() { folder.createDirectory(); }
        ~TemporaryFolder() { folder.deleteRecursively(); }

        juce::File folder = juce::File::createTempFile ("wisdom");
    };

    /** Measures one transform size, one no graph uses, so that FFTW has wisdom to give. */
    void measureSomething()
    {
        qordsp::RealFft fft (1000);
        qordsp::measureTransforms();
    }
}

TEST (TransformWisdom, ASoundFileIsReadAndEveryDamagedOrForeignOneIsIgnored)
{
    measureSomething();
    TemporaryFolder temporary;
    const auto file = temporary.folder.getChildFile ("cache/Quillon/fft-wisdom.txt");
    const TransformWisdom wisdom (file);

    EXPECT_FALSE (wisdom.load()) << "missing";
    ASSERT_TRUE (wisdom.save());
    EXPECT_TRUE (wisdom.load());
    const auto sound = file.loadFileAsString();

    struct Case { const char* what; std::function<juce::String (const juce::String&)> spoil; };
    const std::vector<Case> cases {
        { "cut", [] (const juce::String& t) { return t.dropLastCharacters (t.length() / 3); } },
        { "one byte changed", [] (const juce::String& t) { return t.replaceSection (t.length() - 20, 1, t.substring (t.length() - 20, t.length() - 19) == "a" ? "b" : "a"); } },
        { "another FFT library", [] (const juce::String& t) { return t.replace ("fftw-3", "fftw-2"); } },
        { "another processor", [] (const juce::String& t) { return t.replace ("for ", "for Other "); } },
        { "another format", [] (const juce::String& t) { return t.replace ("wisdom 1", "wisdom 2"); } },
        { "no header", [] (const juce::String& t) { return t.fromFirstOccurrenceOf ("\n\n", false, false); } },
        { "not text at all", [] (const juce::String&) { return juce::String::repeatedString ("\x01\xff", 40); } },
        { "empty", [] (const juce::String&) { return juce::String(); } },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (c.spoil (sound), false, false, "\n"));
        EXPECT_FALSE (wisdom.load()) << c.what;
    }

    // Larger than any wisdom FFTW writes: not even read.
    ASSERT_TRUE (file.replaceWithText (sound + juce::String::repeatedString (" ", (int) TransformWisdom::largestFileBytes), false, false, "\n"));
    EXPECT_FALSE (wisdom.load()) << "oversized";

    // The next save replaces a damaged file whole.
    ASSERT_TRUE (wisdom.save());
    EXPECT_TRUE (wisdom.load());
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A save that cannot write everything (a full disk) leaves the file as it was.
    {
        const quillon::test::FileSizeLimit fullDisk (100);
        EXPECT_FALSE (wisdom.save());
    }
    EXPECT_EQ (file.loadFileAsString(), sound);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (TransformWisdom, APipeOrADeviceInItsPlaceIsNeitherWaitedForNorRead)
{
    // Opening a pipe blocks until a writer comes, and a device never ends.
    TemporaryFolder temporary;
    const auto pipe = temporary.folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zeros = temporary.folder.getChildFile ("zeros");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeros, false));

    for (const auto& file : { pipe, zeros })
        EXPECT_FALSE (TransformWisdom (file).load()) << file.getFileName();
}

TEST (TransformWisdom, FftwRefusesTextItCannotRead)
{
    EXPECT_FALSE (qordsp::importTransformWisdom ("(fftw-3.3 fftwf_wisdom #x1 (broken"));
    EXPECT_TRUE (qordsp::importTransformWisdom (qordsp::exportTransformWisdom()));
}

TEST (TransformWisdom, APlayingProcessorMeasuresItsTransformsAndKeepsTheWisdomForTheNextProcess)
{
    TemporaryFolder temporary;
    ::setenv ("XDG_CACHE_HOME", temporary.folder.getFullPathName().toRawUTF8(), 1);
    const auto file = TransformWisdom::defaultFile();
    ASSERT_TRUE (file.isAChildOf (temporary.folder));

    const juce::ScopedJuceInitialiser_GUI juce;
    {
        QuillonAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, 96000.0, 1024); // sizes no other test here makes first
        processor.prepareToPlay (96000.0, 1024);

        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! file.existsAsFile() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    ::unsetenv ("XDG_CACHE_HOME");

    EXPECT_TRUE (qordsp::allTransformsMeasured());
    EXPECT_TRUE (TransformWisdom (file).load());
}
