#pragma once

#include "QuillonAudioProcessor.h"
#include "QuillonAudioProcessorEditor.h"
#include "ZoomSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon::test
{

/** Runs the message loop, so timers fire and asynchronous notifications arrive. */
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the message loop until the condition holds or the time is up; returns the condition. */
inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        runMessageLoop (10);

    return condition();
}

/** The direct child with this component name, or nullptr. */
template <typename ComponentType = juce::Component>
ComponentType* findChild (const juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<ComponentType*> (child);

    return nullptr;
}

/** No remembered zoom while it lives, and none left behind: windows open at 100 %. */
struct FreshZoomSetting
{
    FreshZoomSetting() { zoom::settingsFile().deleteFile(); }
    ~FreshZoomSetting() { zoom::settingsFile().deleteFile(); }
};

/** A processor with an output arrangement and the editor a host would get from it. */
struct EditorRig
{
    explicit EditorRig (int outputs = 2)
    {
        processor.setPlayConfigDetails (outputs == 1 ? 1 : 2, outputs, 44100.0, 512);
    }

    ~EditorRig() { close(); }

    QuillonAudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<QuillonAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        return *editor;
    }

    void close() { editor.reset(); }

    /** A control of the open editor that must exist. */
    template <typename ComponentType>
    ComponentType& child (const juce::String& name)
    {
        auto* c = findChild<ComponentType> (editor->getContent(), name);
        if (c == nullptr)
            throw std::runtime_error ("no child named " + name.toStdString());
        return *c;
    }

    /** A channel's response browser, built now if the window has not needed it yet. */
    juce::FileBrowserComponent& browser (int channel)
    {
        editor->responseBrowser (channel);
        return child<juce::FileBrowserComponent> (browserName (channel));
    }

    /** The channel's browser if the window has built it. */
    juce::FileBrowserComponent* builtBrowser (int channel) const
    {
        return findChild<juce::FileBrowserComponent> (editor->getContent(), browserName (channel));
    }

    static juce::String browserName (int channel) { return "C" + juce::String (channel) + "FileBrowser"; }

    QuillonAudioProcessor processor;
    std::unique_ptr<QuillonAudioProcessorEditor> editor;
};

} // namespace quillon::test
