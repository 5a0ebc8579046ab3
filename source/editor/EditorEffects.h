#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuillonAudioProcessor;

namespace quillon
{

/** What the window's controls do beyond themselves: loading a channel's response and
    telling the user something. Tests put a recorder in its place. */
class EditorEffects
{
public:
    virtual ~EditorEffects() = default;

    virtual void loadBuiltInResponse (int channel, const juce::String& name) = 0;
    virtual void loadExternalResponse (int channel) = 0;

    /** A warning with one "OK" button; it does not wait for the user. */
    virtual void showAlert (const juce::String& title, const juce::String& message) = 0;
};

/** The real effects: the processor's response loads and an asynchronous alert window. */
class ProcessorEffects final : public EditorEffects
{
public:
    explicit ProcessorEffects (QuillonAudioProcessor& owner) : processor (owner) {}

    void loadBuiltInResponse (int channel, const juce::String& name) override;
    void loadExternalResponse (int channel) override;
    void showAlert (const juce::String& title, const juce::String& message) override;

private:
    QuillonAudioProcessor& processor;
};

} // namespace quillon
