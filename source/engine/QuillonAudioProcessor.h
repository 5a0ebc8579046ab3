#pragma once

#include "BypassDelay.h"
#include "ChannelExternalResponse.h"
#include "DeferringDeleter.h"
#include "DeliveredBlockSize.h"
#include "EngineValues.h"
#include "IRLoader.h"
#include "PollingPace.h"
#include "PreparedPass.h"
#include "ResponseNames.h"
#include "SavedState.h"
#include "SelectionLoads.h"
#include "Settings.h"
#include "SignalGraph.h"
#include "SourceHandOver.h"
#include "TransformMeasurement.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

/** The plug-in processor: parameters, the engine values derived from them, the two
    channels' responses and the signal graph that renders the audio. */
class QuillonAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::MultiTimer,
                              public juce::VSTCallbackHandler
{
public:
    static constexpr float responseFadeSeconds = 0.01f;
    static constexpr int latencySamples = 16;

    QuillonAudioProcessor();
    ~QuillonAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Quillon"; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    const juce::String getInputChannelName (int index) const override  { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override  { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override   { return false; }
    double getTailLengthSeconds() const override        { return 0.0; }
    bool acceptsMidi() const override  { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** The factory presets, except for the VST2 (and the processor used on its own),
        which reports no programs. */
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    /** Applies a factory preset as a state restore of its element would. */
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Takes the parameter writes that our VST2 entry point hands past JUCE's wrapper. */
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* ptr, float opt) override;

    //==============================================================================
    /** A parameter as the host reads it: the stored value; the engine rate for
        "sampleRate"; 1 or 0 for the two flags; 0 for any other index. */
    float getParameterValue (int index) const noexcept;

    /** Stores the value admitted for it (admittedValue). Engine values follow at the
        next block; a changed selection has its response loaded on a thread of our
        own, or at the next block when rendering offline. Flags take effect at the next
        response load. Writing "sampleRate" only remembers the value: the engine always
        runs at the host's rate. Any thread, the audio thread included. */
    void setParameterValue (int index, float value) noexcept;

    /** A host wrote a value that the store held to another (out of range, not a
        number, between items): hosts that know values only from what the plug-in
        tells them (LV2) are told the held one soon after. Any thread. */
    void valueHeldForHost() noexcept { heldValueToTell = true; }

    /** Stores a value as setParameterValue does and tells the host, in the terms the
        host's format uses for it (the editor's way of moving a parameter). */
    void setStoredValueNotifyingHost (int index, float value);

    double getEngineSampleRate() const noexcept     { return engineSampleRate.load(); }
    double getRememberedSampleRate() const noexcept { return rememberedSampleRate.load(); }

    quillon::EngineValues& getEngineValues() noexcept { return engineValues; }

    /** Channel 1 or 2's current selection: numbers, part names and response name. */
    quillon::ResponseSelection getSelection (int channel) const;

    juce::File getExternalFile (int channel) const;
    void setExternalFile (int channel, const juce::File& file);
    bool isExternalLoaded (int channel) const noexcept { return getParameterValue (externalFlagIndex (channel)) != 0.0f; }

    /** Makes channel 1 or 2 cross-fade to a built-in response. Decodes and builds on
        the calling thread; the audio thread switches at its next block. */
    void loadBuiltInResponse (int channel, const juce::String& name);

    /** The same with the channel's external file, or, while it is missing or gives no
        response, with what the channel has of it (a carried copy); nothing happens
        when there is neither. */
    void loadExternalResponse (int channel);

    /** Gives channel 1 or 2 a preset's copy of its external response, or none; it plays
        at the next loadExternalResponse when the file is missing. */
    void setCarriedResponse (int channel, std::optional<quillon::ExternalResponse> copy);

    /** Where channel 1 or 2's external response comes from, and its file's name. */
    std::pair<quillon::ChannelExternalResponse::Source, juce::String> getExternalSource (int channel) const;

    /** The settings as they would be saved. */
    quillon::StoredSettings getStoredSettings() const;

    /** Frames rendered so far: the time stamp of the next block. */
    uint32_t getFrameCounter() const noexcept { return frameCounter; }

    /** The block length the convolutions are partitioned for: the announced one at
        first, then the one the host delivers. */
    int getConvolutionBlockSize() const;

private:
    void timerCallback (int timerID) override;
    /** Brings the engine values in line with the parameters; true if any moved. */
    bool refreshEngineValues();
    void restore (const juce::XmlElement& element);
    void tellLv2HostEveryValue();
    void composeResponseName (int channel);
    void followSelection (int channel);
    void loadChannelResponse (int channel);
    void playBuiltIn (int channel, const juce::String& name);
    void playExternal (int channel);
    qordsp::Buffer decodeBuiltIn (const juce::String& name);
    void switchResponse (int channel, const qordsp::Buffer& response);
    /** Rebuilds the convolutions for the blocks the host delivers; true if it did. */
    bool followDeliveredBlocks();
    void renderSlice (juce::AudioBuffer<float>& buffer, int offset, int count);
    static int externalFlagIndex (int channel) noexcept;

    // Declared first so it goes last: whatever the members below release is still
    // queued in it and freed when it flushes.
    qordsp::SharedDeferringDeleter deferredFrees;
    qordsp::Settings dspSettings;

    std::array<float, quillon::parameter::count> parameters {};
    std::atomic<double> engineSampleRate { 44100.0 }, rememberedSampleRate { 44100.0 };
    quillon::EngineValues engineValues {};

    // Guards what the message and host threads share below; never taken on the audio thread.
    mutable std::mutex responseLock;
    std::array<quillon::ResponseSelection, 2> selections;
    std::array<juce::File, 2> externalFiles;
    std::array<quillon::ChannelExternalResponse, 2> externalResponses;
    std::array<juce::String, 2> playingBuiltIn; // the built-in response each channel was last given, if any
    quillon::IRLoader loader;
    quillon::SignalGraph graph;
    qordsp::PreparedPass preparedPass; // the audio thread's
    bool buildingGraph = false;

    std::array<qordsp::Buffer, 2> playedResponses;
    std::atomic<int> convolutionBlockSize { 0 }; // written under responseLock

    std::array<quillon::SourceHandOver, 2> handOvers;
    quillon::DeliveredBlockSize deliveredBlocks;
    quillon::BypassDelay bypassDelay;
    qordsp::Buffer inputCopies;
    int preparedBlockSize = 0;
    uint32_t frameCounter = 0;
    int currentProgram = 0;
    std::atomic<bool> heldValueToTell { false };

    // The refresh looks for work 20 times a second while there is some, 10 times once a second has passed without.
    quillon::PollingPace refreshPace { 50, 100, 1000 };

    // Last, so their threads stop before anything above goes.
    quillon::SelectionLoads selectionLoads { [this] (int channel) { followSelection (channel); } };
    quillon::TransformMeasurement transformMeasurement { quillon::TransformWisdom (quillon::TransformWisdom::defaultFile()) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillonAudioProcessor)
};
