#pragma once

#include "EditorRig.h"
#include "FilmStripKnob.h"
#include "PresetAlerts.h"

#include <vector>

namespace quillon::test
{

/** A fresh folder that goes away with the test. */
struct Scratch
{
    Scratch() { folder.deleteRecursively(); folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("quillon-presets-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
};

inline juce::FileBrowserComponent& browser (EditorRig& rig, int channel)
{
    return rig.browser (channel);
}

inline bool browserShown (EditorRig& rig, int channel)
{
    const auto* built = rig.builtBrowser (channel);
    return built != nullptr && built->isVisible();
}

/** Shows a folder in a channel's browser and highlights one of its entries, as a click would. */
inline void highlight (EditorRig& rig, int channel, const juce::File& entry)
{
    auto& b = browser (rig, channel);
    b.setRoot (entry.getParentDirectory());
    runMessageLoopUntil ([&] { b.getDisplayComponent()->setSelectedFile (entry); return b.getHighlightedFile() == entry; }, 3000);
}

/** Stands in for the response loads and alerts, and keeps what was asked of it. */
struct RecordingEffects final : EditorEffects
{
    struct Load
    {
        int channel;
        juce::String name;  // empty for an external response
    };

    void loadBuiltInResponse (int channel, const juce::String& name) override { loads.push_back ({ channel, name }); }
    void loadExternalResponse (int channel) override { loads.push_back ({ channel, {} }); }
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.push_back ({ title, message }); }

    std::vector<Load> loads;
    std::vector<presets::Alert> alerts;
};

/** Every parameter change that reaches the host. */
struct HostLog final : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<Change> changes;
};

/** An open editor after its first refreshes, with recorded effects and host messages. */
struct BehaviourRig : EditorRig
{
    BehaviourRig()
    {
        open();
        auto recorder = std::make_unique<RecordingEffects>();
        effects = recorder.get();
        editor->setEffects (std::move (recorder));
        processor.addListener (&host);
        settle();
    }

    ~BehaviourRig() { processor.removeListener (&host); }

    /** Lets every pending notification and a few refreshes run, then forgets what they did. */
    void settle()
    {
        runMessageLoop (200);
        forget();
    }

    void forget()
    {
        effects->loads.clear();
        effects->alerts.clear();
        host.changes.clear();
    }

    FilmStripKnob& knob (const juce::String& name) { return child<FilmStripKnob> (name + " FilmStripKnob"); }

    /** What the host sees of a parameter, as a host would write it. */
    float parameter (int index) const { return processor.getParameterValue (index); }
    void hostSets (int index, float value) { processor.getParameters()[index]->setValue (value); }

    RecordingEffects* effects = nullptr;
    HostLog host;
};

/** Checks that nothing was loaded, no alert shown and no parameter change sent to the host. */
inline void expectNothingReported (const BehaviourRig& rig)
{
    EXPECT_TRUE (rig.effects->loads.empty());
    EXPECT_TRUE (rig.effects->alerts.empty());
    EXPECT_TRUE (rig.host.changes.empty());
}

/** Checks that the file went to this channel, and only to it, with one load. */
inline void expectImportedInto (BehaviourRig& rig, int channel, const juce::File& response)
{
    EXPECT_EQ (rig.processor.getExternalFile (channel), response);
    EXPECT_EQ (rig.processor.getExternalFile (3 - channel), juce::File());
    ASSERT_EQ (rig.effects->loads.size(), 1u);
    EXPECT_EQ (rig.effects->loads[0].channel, channel);
}

} // namespace quillon::test
