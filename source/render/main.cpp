// quillon-render: runs the plug-in's processor over an audio file.

#include "EditorFactory.h"
#include "InterruptCleanup.h"
#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>

/** The renderer has no window: defining the factory here keeps the editor and its
    artwork out of the program. */
juce::AudioProcessorEditor* createQuillonEditor (QuillonAudioProcessor&)
{
    return nullptr;
}

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    quillon::interruptCleanup::install();
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return quillon::runRenderCommand (arguments, std::cout, std::cerr);
}
