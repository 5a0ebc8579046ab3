#include "FactoryPresets.h"
#include "QuillonAudioProcessor.h"
#include "ResponseCatalogue.h"
#include "ResponseNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillon;

namespace
{
    juce::String oneLine (const juce::XmlElement& element)
    {
        return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    juce::String presetText (const StoredSettings& settings)
    {
        return oneLine (*savedState::toXml (settings, false));
    }

    std::unique_ptr<QuillonAudioProcessor> processorFor (juce::AudioProcessor::WrapperType format)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (format);
        auto processor = std::make_unique<QuillonAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    juce::String stateText (QuillonAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return oneLine (*savedState::readBlock (block.getData(), (int) block.getSize()));
    }
}

TEST (FactoryPresets, TheBankHasTwoDozenDistinctDescribedPresetsOfBuiltInResponses)
{
    const auto& bank = factoryPresets();
    ASSERT_GE (bank.size(), 24u);

    std::set<juce::String> names, settings;

    for (const auto& preset : bank)
    {
        names.insert (preset.name);
        settings.insert (presetText (preset.settings));
        EXPECT_TRUE (preset.description.isNotEmpty()) << preset.name;
        EXPECT_EQ (preset.name, juce::File::createLegalFileName (preset.name)) << "a preset's name is its file's name";
        EXPECT_FALSE (preset.name.containsChar ('"')) << "LV2 writes names into Turtle as they are";

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto first = (channel == 0 ? parameter::c1Cabinet : parameter::c2Cabinet);
            const auto& v = preset.settings.values;
            const auto selection = ResponseSelection::fromParameters (v[(size_t) first], v[(size_t) first + 1],
                                                                      v[(size_t) first + 2], v[(size_t) first + 3]);
            EXPECT_GT (ResponseCatalogue::size (selection.name), 0) << preset.name << ": " << selection.name;
            EXPECT_FALSE (preset.settings.externalLoaded[(size_t) channel]) << preset.name;
        }
    }

    EXPECT_EQ (names.size(), bank.size());
    EXPECT_EQ (settings.size(), bank.size());
}

TEST (FactoryPresets, EveryFormatButTheVst2OffersThemAsPrograms)
{
    using W = juce::AudioProcessor::WrapperType;
    const auto count = (int) factoryPresets().size();

    struct Case { W format; int programs; };
    for (auto c : { Case { juce::AudioProcessor::wrapperType_VST, 0 }, Case { juce::AudioProcessor::wrapperType_Undefined, 0 },
                    Case { juce::AudioProcessor::wrapperType_VST3, count }, Case { juce::AudioProcessor::wrapperType_LV2, count },
                    Case { juce::AudioProcessor::wrapperType_Standalone, count } })
    {
        auto p = processorFor (c.format);
        EXPECT_EQ (p->getNumPrograms(), c.programs) << juce::AudioProcessor::getWrapperTypeDescription (c.format);
        EXPECT_EQ (p->getProgramName (0), c.programs > 0 ? factoryPresets()[0].name : juce::String());

        const auto before = stateText (*p);
        p->setCurrentProgram (1);
        EXPECT_EQ (p->getCurrentProgram(), c.programs > 0 ? 1 : 0);
        if (c.programs == 0)
        {
            EXPECT_EQ (stateText (*p), before) << "no program to select";
        }
    }
}

TEST (FactoryPresets, ANewInstancePlaysTheProgramItReports)
{
    auto fresh = processorFor (juce::AudioProcessor::wrapperType_VST3);
    auto selected = processorFor (juce::AudioProcessor::wrapperType_VST3);
    selected->setParameterValue (parameter::dynamics, 0.9f);
    selected->setCurrentProgram (fresh->getCurrentProgram());

    EXPECT_EQ (fresh->getCurrentProgram(), 0);
    EXPECT_EQ (stateText (*selected), stateText (*fresh));
}

TEST (FactoryPresets, SelectingAProgramRestoresItsElement)
{
    auto p = processorFor (juce::AudioProcessor::wrapperType_VST3);
    const auto& bank = factoryPresets();

    for (auto index : { 0, 6, 13, 20, (int) bank.size() - 1 })
    {
        p->setParameterValue (parameter::c1Level, 0.123f); // proves every value is written
        p->setCurrentProgram (index);

        auto expected = bank[(size_t) index].settings;
        expected.sampleRate = p->getEngineSampleRate();
        EXPECT_EQ (stateText (*p), oneLine (*savedState::toXml (expected, true))) << bank[(size_t) index].name;

        for (int i = 0; i < parameter::count; ++i)
        {
            if (auto* engineValue = p->getEngineValues().forParameter (i))
            {
                EXPECT_EQ (*engineValue, EngineValues::derive (i, expected.values[(size_t) i])) << parameter::table[(size_t) i].name;
            }
        }

        EXPECT_EQ (p->getSelection (1).name, ResponseSelection::fromParameters (expected.values[parameter::c1Cabinet], expected.values[parameter::c1Microphone],
                                                                                 expected.values[parameter::c1MicPos], expected.values[parameter::c1MicDistance]).name);
    }

    for (auto outOfRange : { -1, (int) bank.size() })
    {
        const auto before = stateText (*p);
        p->setCurrentProgram (outOfRange);
        EXPECT_EQ (stateText (*p), before) << outOfRange;
    }
}
