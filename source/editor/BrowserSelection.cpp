#include "BrowserSelection.h"

void BrowserSelection::select (const juce::File& file)
{
    wanted = file;
    retries = 0;
    trySelect();
    startTimer (retryMilliseconds);
}

void BrowserSelection::trySelect()
{
    browser.getDisplayComponent()->setSelectedFile (wanted);
}

void BrowserSelection::timerCallback()
{
    const auto highlighted = browser.getHighlightedFile();

    // Another file highlighted is the user's choice: it stands.
    if (highlighted != juce::File() && highlighted != wanted)
        return stopTimer();

    // The list's first change message of a new folder clears its selection, and may come
    // after the file was found and highlighted: nothing highlighted means select again.
    if (highlighted == juce::File())
        trySelect();

    if (++retries >= maximumRetries)
        stopTimer();
}
