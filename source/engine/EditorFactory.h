#pragma once

namespace juce { class AudioProcessorEditor; }
class QuillonAudioProcessor;

/** Makes the plug-in window for a processor. Defined with the editor; the processor
    knows the editor by this function alone, so a program without a window (the
    renderer) defines its own and links neither the editor nor its artwork. */
juce::AudioProcessorEditor* createQuillonEditor (QuillonAudioProcessor& processor);
