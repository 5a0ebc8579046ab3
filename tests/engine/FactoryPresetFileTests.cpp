#include "FactoryPresetFiles.h"
#include "FactoryPresets.h"
#include "PresetFiles.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace
{
    /** A temporary preset folder, gone with the test. */
    struct Folder
    {
        juce::TemporaryFile temporary;
        juce::File folder = temporary.getFile();
        Folder()  { folder.createDirectory(); }
        ~Folder() { folder.deleteRecursively(); }

        juce::File preset (const juce::String& name) const { return folder.getChildFile (name + ".qlx"); }
    };
}

TEST (FactoryPresetFiles, TheFirstCopyWritesEveryPresetAndNeverOverwritesAUsersFile)
{
    const auto& bank = factoryPresets();
    const auto taken = bank[3].name;
    const juce::String usersOwn = "the user's own preset, not to be touched";

    struct Case { const char* what; bool usersFile, alreadyCopied; };
    for (auto c : { Case { "empty folder", false, false }, Case { "a user's file of a preset's name", true, false },
                    Case { "copied before", false, true } })
    {
        Folder f;
        if (c.usersFile)
            f.preset (taken).replaceWithText (usersOwn);
        if (c.alreadyCopied)
            f.folder.getChildFile (presets::copiedMarkerName).create();

        presets::copyFactoryPresetsOnce (f.folder);

        EXPECT_TRUE (f.folder.getChildFile (presets::copiedMarkerName).exists()) << c.what;

        for (const auto& preset : bank)
        {
            const auto file = f.preset (preset.name);

            if (c.alreadyCopied)
                EXPECT_FALSE (file.exists()) << c.what << ": deleted presets stay deleted";
            else if (c.usersFile && preset.name == taken)
                EXPECT_EQ (file.loadFileAsString(), usersOwn) << c.what;
            else if (const auto contents = presets::read (file); contents.settings != nullptr)
            {
                auto read = bank[0].settings;
                ASSERT_TRUE (savedState::fromXml (*contents.settings, read));
                EXPECT_EQ (read.values, preset.settings.values) << c.what << ": " << preset.name;
                EXPECT_FALSE (contents.settings->hasAttribute ("sampleRate"));
            }
            else
                ADD_FAILURE() << c.what << ": " << preset.name << " was not written";
        }
    }
}
