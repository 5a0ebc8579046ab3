#pragma once

#include "EditorEffects.h"
#include "ResponseImport.h"
#include "SavedState.h"

#include <juce_core/juce_core.h>

#include <memory>

class QuillonAudioProcessor;

namespace quillon
{

/** Loads a preset file into the window as the Load button does: the settings the
    preset stands for (presets::settingsFrom, as the renderer reads them) go through
    the controls, so each snaps to what its control can show, then the channels'
    responses. A broken or oversized file changes nothing and is reported; a document
    that is not ours is ignored. */
class PresetLoad
{
public:
    /** The window's controls as a load moves them; indices follow ControlLayout.h. */
    class Controls
    {
    public:
        virtual ~Controls() = default;

        /** Selects the item with this ID, its change message following later; the ID
            then selected, 0 when there is no such item. */
        virtual int selectItem (size_t selector, int itemId) = 0;

        /** Moves a knob to a point of its range (0 to 1) and sends its snapped value to
            the parameter and the engine. */
        virtual void moveKnob (size_t knob, float position) = 0;

        /** Switches a mute or bypass as a click does. */
        virtual void switchToggle (int parameterIndex, bool on) = 0;
    };

    PresetLoad (QuillonAudioProcessor& processor, Controls& controls, ResponseImport& responses,
                const std::unique_ptr<EditorEffects>& effects);

    void load (const juce::File& file);

private:
    void loadSelectors (const StoredSettings& settings, int channel);
    void loadKnobs (const StoredSettings& settings, int first, int end);
    /** Each channel plays its file when its flag is set and the file is there, or else
        the copy of it the preset carries, and is built-in otherwise; files that are gone
        with nothing carried are reported as the preset spells them. */
    void loadExternalResponses (const StoredSettings& settings, const juce::XmlElement& preset);

    QuillonAudioProcessor& processor;
    Controls& controls;
    ResponseImport& responses;
    const std::unique_ptr<EditorEffects>& effects;
};

} // namespace quillon
