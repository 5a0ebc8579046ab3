#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Selects a file in a browser whose folder may still be listing: the list drops a
    selection asked for before its first change message of a new folder, even one it
    already showed, so for two seconds the file is selected again whenever nothing is
    highlighted. A file the user highlights meanwhile ends it. */
class BrowserSelection final : private juce::Timer
{
public:
    explicit BrowserSelection (juce::FileBrowserComponent& target) : browser (target) {}
    ~BrowserSelection() override { stopTimer(); }

    void select (const juce::File& file);

private:
    void trySelect();
    void timerCallback() override;

    static constexpr int retryMilliseconds = 20;
    static constexpr int maximumRetries = 100;

    juce::FileBrowserComponent& browser;
    juce::File wanted;
    int retries = 0;
};
