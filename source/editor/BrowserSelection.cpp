#include "BrowserSelection.h"

void BrowserSelection::select (const juce::File& file)
{
    wanted = file;
    retries = 0;

    if (trySelect())
        stopTimer();
    else
        startTimer (retryMilliseconds);
}

bool BrowserSelection::trySelect()
{
    browser.getDisplayComponent()->setSelectedFile (wanted);
    return browser.getHighlightedFile() == wanted;
}

void BrowserSelection::timerCallback()
{
    if (trySelect() || ++retries >= maximumRetries)
        stopTimer();
}
