#include "EditorEffects.h"

#include "QuillonAudioProcessor.h"

namespace quillon
{

void ProcessorEffects::loadBuiltInResponse (int channel, const juce::String& name)
{
    processor.loadBuiltInResponse (channel, name);
}

void ProcessorEffects::loadExternalResponse (int channel)
{
    processor.loadExternalResponse (channel);
}

void ProcessorEffects::showAlert (const juce::String& title, const juce::String& message)
{
    // Asynchronous, so a plug-in never runs a nested message loop inside its host.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
}

} // namespace quillon
