#include "QuillonAudioProcessor.h"

QuillonAudioProcessor::QuillonAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (16);
}

bool QuillonAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // (1, 1), (2, 2) and mono in to stereo out; nothing else.
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();
    return (in == 1 && out == 1) || (in == 2 && out == 2) || (in == 1 && out == 2);
}

void QuillonAudioProcessor::prepareToPlay (double, int) {}

void QuillonAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Until the cabinet engine is wired in, mono input feeds both outputs.
    if (getTotalNumInputChannels() == 1)
        for (int c = 1; c < buffer.getNumChannels(); ++c)
            buffer.copyFrom (c, 0, buffer, 0, 0, buffer.getNumSamples());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillonAudioProcessor();
}
