#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace
{
    const std::string defaultText =
        R"(<QUILLONSETTINGS outputLevel="0.5" c1Cabinet="0.00999999978" c1Microphone="0.00999999978")"
        R"( c1MicPos="0.00999999978" c1MicDistance="0.00999999978" c1HPF="0" c1LMF="0.400000006" c1LMLevel="0.5")"
        R"( c1HMF="0.368421048" c1HMLevel="0.5" c1LPF="1" c1Level="0.5" c2Cabinet="0.00999999978")"
        R"( c2Microphone="0.00999999978" c2MicPos="0.00999999978" c2MicDistance="0.00999999978" c2HPF="0")"
        R"( c2LMF="0.400000006" c2LMLevel="0.5" c2HMF="0.368421048" c2HMLevel="0.5" c2LPF="1" c2Level="0.5")"
        R"( c1Mute="0" c2Mute="0" sampleRate="44100" c1HPFBypass="0" c1LMFBypass="0" c1HMFBypass="0")"
        R"( c1LPFBypass="0" c2HPFBypass="0" c2LMFBypass="0" c2HMFBypass="0" c2LPFBypass="0" dynamics="0.5")"
        R"( c1Pan="0.5" c2Pan="0.5" c1extIR="" c2extIR="" c1extIRLoaded="0" c2extIRLoaded="0"/>)";

    juce::MemoryBlock stateOf (QuillonAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock blockFor (const std::string& text, int declaredLength = -1)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (declaredLength < 0 ? (int) text.size() : declaredLength);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    void restore (QuillonAudioProcessor& p, const std::string& text, int declaredLength = -1)
    {
        const auto block = blockFor (text, declaredLength);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    std::array<float, parameter::count> parametersOf (QuillonAudioProcessor& p)
    {
        std::array<float, parameter::count> values {};
        for (int i = 0; i < parameter::count; ++i)
            values[(size_t) i] = p.getParameterValue (i);
        return values;
    }
}

TEST (SavedState, TheDefaultStateHasItsExactTextAndLayout)
{
    QuillonAudioProcessor p;
    const auto block = stateOf (p);
    ASSERT_EQ (block.getSize(), defaultText.size() + 9);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) defaultText.size());
    EXPECT_EQ (std::string (bytes + 8, defaultText.size()), defaultText);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST (SavedState, AFreshStateRestoredIntoAnotherInstanceChangesNothing)
{
    QuillonAudioProcessor a, b;
    b.setParameterValue (parameter::c1HPF, 0.25f); // proves the restore writes
    const auto block = stateOf (a);
    b.setStateInformation (block.getData(), (int) block.getSize());

    const auto pa = parametersOf (a), pb = parametersOf (b);
    EXPECT_EQ (std::memcmp (pa.data(), pb.data(), sizeof (pa)), 0);
    EXPECT_EQ (stateOf (b), block);
}

TEST (SavedState, NumbersRoundTripExactly)
{
    QuillonAudioProcessor a, b;
    const float values[] = { 0.01f, 0.02f, 7.0f / 19.0f, 1.0e-7f, 0.99999994f, 0.3f, 0.123456789f };
    for (int i = 0; i < (int) std::size (values); ++i)
        a.setParameterValue (parameter::c1HPF + i, values[i]);

    const auto block = stateOf (a);
    b.setStateInformation (block.getData(), (int) block.getSize());
    for (int i = 0; i < (int) std::size (values); ++i)
        EXPECT_EQ (b.getParameterValue (parameter::c1HPF + i), values[i]);
}

TEST (SavedState, RestoreMatchesNamesWithoutCaseAndReadsFlagTexts)
{
    struct Case { const char* flag; float expected; };
    for (auto c : { Case { "true", 1 }, Case { "Yes", 1 }, Case { " 1", 1 }, Case { "T", 1 }, Case { "2", 0 }, Case { "false", 0 }, Case { "", 0 } })
    {
        QuillonAudioProcessor p;
        restore (p, std::string ("<quillonsettings C1CABINET=\"0.02\" c1extIRLoaded=\"") + c.flag + "\"/>");
        EXPECT_EQ (p.getParameterValue (parameter::c1Cabinet), 0.02f);
        EXPECT_EQ (p.getSelection (1).name, "Angora 121 On Axis Close");
        EXPECT_EQ (p.getParameterValue (parameter::c1extIRLoaded), c.expected) << c.flag;
    }
}

TEST (SavedState, AbsentAttributesKeepValuesButResetTheRememberedRateFilesAndFlags)
{
    QuillonAudioProcessor p;
    p.setParameterValue (parameter::dynamics, 0.8f);
    p.setParameterValue (parameter::sampleRate, 96000.0f);
    p.setParameterValue (parameter::c2extIRLoaded, 1.0f);
    restore (p, R"(<QUILLONSETTINGS outputLevel="0.25" c1Level="abc"/>)");

    EXPECT_EQ (p.getParameterValue (parameter::dynamics), 0.8f);
    EXPECT_EQ (p.getParameterValue (parameter::outputLevel), 0.25f);
    EXPECT_EQ (p.getParameterValue (parameter::c1Level), 0.5f) << "text that is not a number means the default";
    EXPECT_EQ (p.getRememberedSampleRate(), 44100.0);
    EXPECT_EQ (p.getParameterValue (parameter::c2extIRLoaded), 0.0f);
    EXPECT_EQ (p.getEngineValues().outputGain, 0.25f);
}

TEST (SavedState, ValuesAreHeldInRangeAsFromAHost)
{
    QuillonAudioProcessor p;
    restore (p, R"(<QUILLONSETTINGS outputLevel="5" c1HPF="-1" c1LPF="nan" c2LPF="-inf" c1Cabinet="0.5" c2MicPos="0.0149" c1Pan="1e30" c1extIRLoaded="1")"
                R"( sampleRate="nan"/>)");

    struct Case { int index; float stored; };
    for (auto c : { Case { parameter::outputLevel, 1.0f }, Case { parameter::c1HPF, 0.0f }, Case { parameter::c1LPF, 1.0f },
                    Case { parameter::c2LPF, 1.0f }, Case { parameter::c1Cabinet, 0.2f }, Case { parameter::c2MicPos, 0.01f },
                    Case { parameter::c1Pan, 1.0f }, Case { parameter::c1extIRLoaded, 1.0f } })
        EXPECT_EQ (p.getParameterValue (c.index), c.stored) << parameter::table[(size_t) c.index].name;

    EXPECT_EQ (p.getRememberedSampleRate(), 44100.0);
    EXPECT_EQ (p.getEngineValues().outputGain, 1.0f);
}

TEST (SavedState, InvalidBlocksAreIgnored)
{
    QuillonAudioProcessor p;
    const std::string other = R"(<QUILLONSETTINGS outputLevel="0.25"/>)";

    auto wrongMagic = blockFor (other);
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    const auto zeroLength = blockFor (other, 0);
    const auto eightBytes = juce::MemoryBlock (blockFor (other).getData(), 8);

    p.setParameterValue (parameter::c1extIRLoaded, 1.0f); // a foreign root leaves the flags too
    const auto before = stateOf (p);

    for (const auto& block : { wrongMagic, zeroLength, eightBytes, blockFor ("not xml at all"), blockFor (R"(<OTHER outputLevel="0.25"/>)"),
                               blockFor ("<root/>") })
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (stateOf (p), before);
    }
}

TEST (SavedState, ACutOrMalformedBlockChangesNothing)
{
    QuillonAudioProcessor p;
    const auto before = stateOf (p);

    // Each would set outputLevel if a lenient reader took what it could.
    struct Case { std::string text; int declaredLength; };
    for (const auto& c : { Case { R"(<QUILLONSETTINGS outputLevel="0.9")", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"/>)", 100000 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"/>)", 20 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9">)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"></OTHER>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel=0.9/>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9" outputLevel="0.8"/>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9" c1extIR="&nothing;"/>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9" c1extIR="a < b"/>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"/><QUILLONSETTINGS/>)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"/> trailing text)", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"/><!-- unterminated)", -1 },
                           Case { std::string ("<QUILLONSETTINGS outputLevel=\"0.9\"/>\0<more/>", 38), -1 },
                           Case { "<QUILLONSETTINGS outputLevel=\"0.9\" c1extIR=\"\xff\"/>", -1 },
                           Case { R"(<QUILLONSETTINGS outputLevel="0.9"><CARRIEDRESPONSE channel="1" name="a.wav" sampleRate="44100")"
                                  R"( checksum="00000000" samples="AACAPw=="/></QUILLONSETTINGS>)", -1 } })
    {
        restore (p, c.text, c.declaredLength);
        EXPECT_EQ (stateOf (p), before) << c.text << " declared " << c.declaredLength;
    }
}

TEST (SavedState, DocumentsFarBeyondAnyWeWriteAreRefusedWhole)
{
    // Half a million nested elements would overflow the stack of the tree's destructor;
    // many thousands of attributes cost time that grows with their square.
    std::string deep = R"(<QUILLONSETTINGS outputLevel="0.9">)", attributes = R"(<QUILLONSETTINGS outputLevel="0.9")";
    for (int i = 0; i < 500000; ++i)
        deep += "<a>";
    for (int i = 0; i < 500000; ++i)
        deep += "</a>";
    deep += "</QUILLONSETTINGS>";
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + std::to_string (i) + "=\"1\"";
    attributes += "/>";

    QuillonAudioProcessor p;
    const auto before = stateOf (p);
    for (const auto& text : { deep, attributes })
    {
        restore (p, text);
        EXPECT_EQ (stateOf (p), before) << text.substr (0, 60);
    }
}

TEST (SavedState, EveryWellFormedSpellingIsRead)
{
    for (const std::string text : { R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n" R"(<QUILLONSETTINGS outputLevel="0.25"/>)",
                                    R"(<!-- saved --> <QUILLONSETTINGS outputLevel='0.25' c1extIR="&#47;a&#x2F;b &lt;&amp;&gt;&quot;&apos;"></QUILLONSETTINGS >)",
                                    "\n<QUILLONSETTINGS\toutputLevel = \"0.25\"\r\n/>\n<?done?>\n",
                                    "<QUILLONSETTINGS outputLevel=\"0.25\" c1extIR=\"/caf\xc3\xa9\"><child a=\"1\"/>text<![CDATA[<&>]]></QUILLONSETTINGS>" })
    {
        QuillonAudioProcessor p;
        restore (p, text);
        EXPECT_EQ (p.getParameterValue (parameter::outputLevel), 0.25f) << text;
    }
}

TEST (SavedState, AMissingExternalFileKeepsItsPath)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("unplugged-drive/cab.wav");
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    QuillonAudioProcessor p;

    p.setExternalFile (1, missing);
    p.setExternalFile (2, folder);
    auto e = savedState::toXml (p.getStoredSettings(), false);
    EXPECT_EQ (e->getStringAttribute ("c1extIR"), missing.getFullPathName());
    EXPECT_EQ (e->getStringAttribute ("c2extIR"), "");
    EXPECT_FALSE (e->hasAttribute ("sampleRate"));

    restore (p, R"(<QUILLONSETTINGS c1extIR="relative/path.wav" c2extIR="&lt;&amp;&#94;"/>)");
    EXPECT_EQ (p.getExternalFile (1), juce::File());
}

TEST (SavedState, TextIsEscapedToPlainAscii)
{
    StoredSettings s;
    s.externalFiles[0] = juce::File (juce::String::fromUTF8 ("/tmp/caf\xc3\xa9 \"a\" <b> & ^`.wav"));
    const auto text = savedState::toXml (s, true)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    EXPECT_TRUE (text.contains ("c1extIR=\"/tmp/caf&#233; &quot;a&quot; &lt;b&gt; &amp; &#94;&#96;.wav\"")) << text.toStdString();
}

TEST (SavedState, AResponsePathNamingAPipeOrDeviceCountsAsMissing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillon-pipe", "");
    folder.createDirectory();
    const auto pipe = folder.getChildFile ("cab.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& path : { pipe, juce::File ("/dev/zero") })
    {
        test::ProcessorRig rig (1, 1);
        const auto text = "<QUILLONSETTINGS c1extIR=\"" + path.getFullPathName().toStdString() + "\" c1extIRLoaded=\"1\"/>";
        auto restoring = std::async (std::launch::async, [&] { restore (rig.processor, text); });

        if (restoring.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
        {
            ADD_FAILURE() << "restoring a state naming " << path.getFullPathName() << " hangs";
            // A writer that comes and goes lets a blocked reader see the end of the pipe.
            close (open (path.getFullPathName().toRawUTF8(), O_WRONLY));
            restoring.wait();
        }

        // As for any missing file: the path and flag are kept, the channel plays its built-in response.
        EXPECT_EQ (rig.processor.getExternalFile (1), path);
        EXPECT_TRUE (rig.processor.isExternalLoaded (1));
        EXPECT_TRUE (savedState::toXml (rig.processor.getStoredSettings(), true)->getStringAttribute ("c1extIR") == path.getFullPathName());
    }

    folder.deleteRecursively();
}

namespace
{
    /** A response recorded at 48 kHz: a spike, then a decaying resonance. */
    juce::File write48kResponse (const juce::File& file)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 24, {}, 0));
        juce::AudioBuffer<float> data (1, 3000);
        for (int i = 0; i < 3000; ++i)
            data.setSample (0, i, (i == 0 ? 0.8f : 0.0f) + (float) (0.4 * std::exp (-i / 200.0) * std::sin (0.05 * i)));
        writer->writeFromAudioSampleBuffer (data, 0, 3000);
        return file;
    }

    float peakDifference (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b, float& peak)
    {
        float difference = 0.0f;
        peak = 0.0f;
        for (size_t c = 0; c < a.size(); ++c)
            for (size_t i = 0; i < a[c].size(); ++i)
            {
                difference = std::max (difference, std::abs (a[c][i] - b[c][i]));
                peak = std::max (peak, std::abs (a[c][i]));
            }
        return difference;
    }
}

TEST (SavedState, AStateCarriesTheExternalResponseSoItPlaysWhereTheFileIsMissing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillon-carried", "");
    folder.createDirectory();
    const auto input = test::noise (48000);

    for (const auto rate : { 44100.0, 96000.0 })
    {
        const auto file = write48kResponse (folder.getChildFile ("My Cab.wav"));
        juce::MemoryBlock saved;
        {
            test::ProcessorRig importing (1, 2, rate);
            importing.processor.setParameterValue (parameter::c1extIRLoaded, 1.0f);
            importing.processor.setExternalFile (1, file);
            importing.processor.loadExternalResponse (1);
            saved = stateOf (importing.processor);
        }

        test::ProcessorRig present (1, 2, rate);
        present.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        const auto withFile = present.render ({ input }, 512);

        ASSERT_TRUE (file.deleteFile());
        test::ProcessorRig moved (1, 2, rate);
        moved.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        const auto withCopy = moved.render ({ input }, 512);

        float peak = 0.0f;
        EXPECT_LE (peakDifference (withFile, withCopy, peak), 1.0e-6f * peak) << rate;
        EXPECT_GT (peak, 0.01f);
        EXPECT_EQ (moved.processor.getExternalSource (1),
                   std::make_pair (ChannelExternalResponse::Source::carriedCopy, juce::String ("My Cab.wav")));

        // Saved again where the file is missing, the project still carries it, byte for byte.
        EXPECT_EQ (stateOf (moved.processor), saved) << rate;
    }

    folder.deleteRecursively();
}

TEST (SavedState, AMissingFileWithNothingCarriedPlaysTheBuiltInResponseAndKeepsItsPathAndFlag)
{
    // As a state saved before responses travelled: the path of a file that is not here.
    const std::string missing = R"(<QUILLONSETTINGS c1Cabinet="0.0199999996" c1extIR="/nowhere/My Cab.wav" c1extIRLoaded="1"/>)";
    const std::string builtIn = R"(<QUILLONSETTINGS c1Cabinet="0.0199999996" c1extIRLoaded="0"/>)";
    const auto input = test::noise (24000);

    for (const auto rate : { 44100.0, 96000.0 })
    {
        test::ProcessorRig restored (1, 2, rate), reference (1, 2, rate);
        restore (restored.processor, missing);
        restore (reference.processor, builtIn);

        EXPECT_EQ (restored.render ({ input }, 512), reference.render ({ input }, 512)) << rate;
        EXPECT_TRUE (restored.processor.isExternalLoaded (1));
        EXPECT_EQ (restored.processor.getExternalSource (1).first, ChannelExternalResponse::Source::none);

        const auto saved = savedState::toXml (restored.processor.getStoredSettings(), true);
        EXPECT_EQ (saved->getStringAttribute ("c1extIR"), "/nowhere/My Cab.wav");
        EXPECT_EQ (saved->getNumChildElements(), 0);
    }
}
