#pragma once

#include "EditorEffects.h"
#include "ResponseImport.h"

#include <juce_core/juce_core.h>

#include <memory>

class QuillonAudioProcessor;

namespace quillon
{

/** Loads a preset file into the window as the Load button does: through the controls,
    so each setting snaps to what its control can show, then the channels' responses.
    A broken file changes nothing and is reported; a document that is not ours is
    ignored. */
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
    void loadSelectors (const juce::XmlElement& preset, int channel);
    void loadKnobs (const juce::XmlElement& preset, int first, int end);
    void loadExternalResponses (const juce::XmlElement& preset);
    /** Plays the stored file when the flag is set and the file is there, or else the
        copy of it the preset carries; otherwise built-in mode. True if it was missing
        with nothing carried. */
    bool loadExternalResponse (const juce::XmlElement& preset, int channel);

    QuillonAudioProcessor& processor;
    Controls& controls;
    ResponseImport& responses;
    const std::unique_ptr<EditorEffects>& effects;
};

} // namespace quillon
