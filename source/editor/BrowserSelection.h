#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Selects a file in a browser whose folder may still be listing: the list drops a
    selection asked for before its first change message of a new folder, so the
    request is repeated until the file is highlighted (or two seconds pass). */
class BrowserSelection final : private juce::Timer
{
public:
    explicit BrowserSelection (juce::FileBrowserComponent& target) : browser (target) {}
    ~BrowserSelection() override { stopTimer(); }

    void select (const juce::File& file);

private:
    bool trySelect();
    void timerCallback() override;

    static constexpr int retryMilliseconds = 20;
    static constexpr int maximumRetries = 100;

    juce::FileBrowserComponent& browser;
    juce::File wanted;
    int retries = 0;
};
