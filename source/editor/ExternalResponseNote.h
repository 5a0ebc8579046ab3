#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuillonAudioProcessor;

namespace quillon
{

/** Keeps a channel's file browser saying what plays while the channel's file is
    missing: the copy the project carries ("My Cab.wav (in project)") or, with nothing
    carried, the built-in response. Says nothing while the file itself plays. */
class ExternalResponseNote
{
public:
    ExternalResponseNote (juce::FileBrowserComponent& browser, int channel);

    /** Shows what the processor plays now; the window calls it at every refresh. True
        if what it shows changed. */
    bool update (const QuillonAudioProcessor& processor);

private:
    juce::FileBrowserComponent& browser;
    int channel;
    juce::String shownName, shownTooltip;
};

} // namespace quillon
