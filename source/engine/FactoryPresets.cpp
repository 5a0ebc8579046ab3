#include "FactoryPresets.h"

#include "EmbeddedFiles.h"

namespace quillon
{

namespace
{
    StoredSettings defaultSettings()
    {
        StoredSettings s;

        for (int i = 0; i < parameter::count; ++i)
            s.values[(size_t) i] = parameter::table[(size_t) i].defaultValue;

        return s;
    }

    std::vector<FactoryPreset> readBank()
    {
        std::vector<FactoryPreset> bank;
        const auto* file = embeddedPresets().find ("factory-presets");

        if (file == nullptr)
            return bank;

        const auto document = juce::XmlDocument::parse (juce::String::fromUTF8 ((const char*) file->data, file->size));

        if (document == nullptr)
            return bank;

        for (auto* preset : document->getChildWithTagNameIterator ("PRESET"))
        {
            auto settings = defaultSettings();

            if (auto* element = preset->getChildByName (savedState::tag); element != nullptr && savedState::fromXml (*element, settings))
                bank.push_back ({ preset->getStringAttribute ("name"), preset->getStringAttribute ("description"), settings });
        }

        return bank;
    }
}

const std::vector<FactoryPreset>& factoryPresets()
{
    static const auto bank = readBank();
    return bank;
}

} // namespace quillon
