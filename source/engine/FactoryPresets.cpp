#include "FactoryPresets.h"

#include "EmbeddedFiles.h"
#include "StrictXml.h"

namespace quillon
{

namespace
{
    std::vector<FactoryPreset> readBank()
    {
        std::vector<FactoryPreset> bank;
        const auto* file = embeddedPresets().find ("factory-presets");

        if (file == nullptr)
            return bank;

        const auto document = parseStrictXml ((const char*) file->data, (size_t) file->size);

        if (document == nullptr)
            return bank;

        for (auto* preset : document->getChildWithTagNameIterator ("PRESET"))
        {
            auto settings = savedState::defaultSettings();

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
