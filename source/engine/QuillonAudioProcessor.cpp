#include "QuillonAudioProcessor.h"

#include "AdmittedValue.h"
#include "Convolution.h"
#include "FactoryPresets.h"
#include "HostParameter.h"
#include "EditorFactory.h"
#include "ResponseCatalogue.h"
#include "SignalGuard.h"
#include "Vst2ParameterWrite.h"

using namespace quillon;

namespace
{
    constexpr int refreshTimer = 1;

    int selectionIndex (int channel, int part) noexcept
    {
        return (channel == 1 ? parameter::c1Cabinet : parameter::c2Cabinet) + part;
    }

    /** The channel a selection parameter belongs to, or 0 for any other parameter. */
    int selectionChannel (int index) noexcept
    {
        for (int channel = 1; channel <= 2; ++channel)
            if (index >= selectionIndex (channel, 0) && index <= selectionIndex (channel, 3))
                return channel;

        return 0;
    }
}

QuillonAudioProcessor::QuillonAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (latencySamples);

    for (int i = 0; i < parameter::count; ++i)
    {
        parameters[(size_t) i] = parameter::table[(size_t) i].defaultValue;
        addParameter (new HostParameter (*this, i));
    }

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    externalFiles = { home, home };
    engineValues.deriveAll (parameters);
    composeResponseName (1);
    composeResponseName (2);
    startTimer (refreshTimer, refreshPace.interval());
}

QuillonAudioProcessor::~QuillonAudioProcessor()
{
    stopTimer (refreshTimer);
}

juce::AudioProcessorEditor* QuillonAudioProcessor::createEditor()
{
    return createQuillonEditor (*this);
}

bool QuillonAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannels();
    const auto out = layouts.getMainOutputChannels();
    return (in == 1 && out == 1) || (in == 2 && out == 2) || (in == 1 && out == 2);
}

//==============================================================================
int QuillonAudioProcessor::externalFlagIndex (int channel) noexcept
{
    return channel == 1 ? parameter::c1extIRLoaded : parameter::c2extIRLoaded;
}

float QuillonAudioProcessor::getParameterValue (int index) const noexcept
{
    if (! parameter::isValid (index))
        return 0.0f;

    if (index == parameter::sampleRate)
        return (float) engineSampleRate.load();

    return readShared (parameters[(size_t) index]);
}

void QuillonAudioProcessor::setParameterValue (int index, float value) noexcept
{
    if (! parameter::isValid (index))
        return;

    if (index == parameter::sampleRate)
    {
        if (std::isfinite (value) && value > 0.0f)
            rememberedSampleRate = (double) value;

        return;
    }

    auto& stored = parameters[(size_t) index];
    const auto admitted = admittedValue (index, value);
    const auto before = readShared (stored);
    writeShared (stored, admitted);

    if (const auto channel = selectionChannel (index); channel != 0 && admitted != before)
        selectionLoads.request (channel);
}

void QuillonAudioProcessor::setStoredValueNotifyingHost (int index, float value)
{
    if (auto* hostParameter = dynamic_cast<HostParameter*> (getParameters()[index]))
        hostParameter->setStoredValueNotifyingHost (value);
}

juce::pointer_sized_int QuillonAudioProcessor::handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                                             void*, float opt)
{
    if (index != vst2::writeParameterCode || ! parameter::isValid ((int) value))
        return 0;

    getParameters()[(int) value]->setValue (opt);
    return 1;
}

void QuillonAudioProcessor::timerCallback (int)
{
    const bool valuesMoved = refreshEngineValues();
    const bool blocksFollowed = ! isNonRealtime() && followDeliveredBlocks();
    deferredFrees.flush();
    const bool valueToTell = heldValueToTell.exchange (false);

    if (valueToTell)
        tellLv2HostEveryValue();

    if (const auto next = refreshPace.afterLook (valuesMoved || blocksFollowed || valueToTell); next != getTimerInterval (refreshTimer))
        startTimer (refreshTimer, next);
}

bool QuillonAudioProcessor::refreshEngineValues()
{
    bool moved = false;

    for (int i = 0; i < parameter::count; ++i)
        moved = engineValues.refresh (i, readShared (parameters[(size_t) i])) || moved;

    return moved;
}

//==============================================================================
ResponseSelection QuillonAudioProcessor::getSelection (int channel) const
{
    const std::scoped_lock lock (responseLock);
    return selections[(size_t) channel - 1];
}

juce::File QuillonAudioProcessor::getExternalFile (int channel) const
{
    const std::scoped_lock lock (responseLock);
    return externalFiles[(size_t) channel - 1];
}

void QuillonAudioProcessor::setExternalFile (int channel, const juce::File& file)
{
    const std::scoped_lock lock (responseLock);
    externalFiles[(size_t) channel - 1] = file;
}

void QuillonAudioProcessor::composeResponseName (int channel)
{
    auto value = [this, channel] (int part) { return readShared (parameters[(size_t) selectionIndex (channel, part)]); };
    selections[(size_t) channel - 1] = ResponseSelection::fromParameters (value (0), value (1), value (2), value (3));
}

void QuillonAudioProcessor::loadBuiltInResponse (int channel, const juce::String& name)
{
    const std::scoped_lock lock (responseLock);
    const qordsp::SettingsScope scope (dspSettings);
    playBuiltIn (channel, name);
}

void QuillonAudioProcessor::loadExternalResponse (int channel)
{
    const std::scoped_lock lock (responseLock);
    const qordsp::SettingsScope scope (dspSettings);
    externalResponses[(size_t) channel - 1].refresh (externalFiles[(size_t) channel - 1]);
    playExternal (channel);
}

void QuillonAudioProcessor::setCarriedResponse (int channel, std::optional<ExternalResponse> copy)
{
    const std::scoped_lock lock (responseLock);
    externalResponses[(size_t) channel - 1].adopt (std::move (copy));
}

std::pair<ChannelExternalResponse::Source, juce::String> QuillonAudioProcessor::getExternalSource (int channel) const
{
    const std::scoped_lock lock (responseLock);
    const auto& external = externalResponses[(size_t) channel - 1];
    return { external.source(), external.response() ? external.response()->fileName : juce::String() };
}

/** A host changed a selection: the channel plays what it now names, unless it plays
    that already or plays an external response. */
void QuillonAudioProcessor::followSelection (int channel)
{
    const std::scoped_lock lock (responseLock);
    const qordsp::SettingsScope scope (dspSettings);
    composeResponseName (channel);

    const auto& name = selections[(size_t) channel - 1].name;
    const bool playsExternal = isExternalLoaded (channel) && externalResponses[(size_t) channel - 1].response();

    if (! playsExternal && name != playingBuiltIn[(size_t) channel - 1])
        playBuiltIn (channel, name);
}

/** The channel's flag decides: a built-in response, or the external file, or its
    carried copy while the file is missing. With neither the channel plays the built-in
    response its selectors spell, as a preset with a missing file gives it, and keeps
    its flag and path, so the project plays the file again where it is found. Caller
    holds the lock. */
void QuillonAudioProcessor::loadChannelResponse (int channel)
{
    auto& external = externalResponses[(size_t) channel - 1];
    const bool wantsExternal = isExternalLoaded (channel);

    if (wantsExternal)
        external.refresh (externalFiles[(size_t) channel - 1]);

    if (wantsExternal && external.response())
        playExternal (channel);
    else
        playBuiltIn (channel, selections[(size_t) channel - 1].name);
}

/** Caller holds the lock. */
void QuillonAudioProcessor::playBuiltIn (int channel, const juce::String& name)
{
    if (! graph.isBuilt())
        return;

    switchResponse (channel, decodeBuiltIn (name));
    playingBuiltIn[(size_t) channel - 1] = name;
}

/** What the channel has of its external response: read from its file, or carried.
    Caller holds the lock. */
void QuillonAudioProcessor::playExternal (int channel)
{
    const auto& response = externalResponses[(size_t) channel - 1].response();

    if (! graph.isBuilt() || ! response)
        return;

    switchResponse (channel, loader.loadExternal (*response, engineSampleRate.load()));
    playingBuiltIn[(size_t) channel - 1] = {};
}

/** Empty for a name outside the catalogue, which leaves the channel playing what it plays. */
qordsp::Buffer QuillonAudioProcessor::decodeBuiltIn (const juce::String& name)
{
    return loader.loadFromMemory (ResponseCatalogue::bytes (name), ResponseCatalogue::size (name), engineSampleRate.load());
}

void QuillonAudioProcessor::switchResponse (int channel, const qordsp::Buffer& response)
{
    // Nothing decoded yet, or a file that is no response: the channel keeps what it plays.
    if (response.numFrames() == 0)
        return;

    const auto convolution = qordsp::QorIPPConvolve (graph.preConvolution(), response, convolutionBlockSize);
    graph.setConvolution (channel, convolution);
    playedResponses[(size_t) channel - 1] = response;

    // A graph being built has played nothing: its channels start on their responses,
    // rather than fading in from the unconvolved input the Plug is built around.
    if (buildingGraph)
        graph.source (channel).setSource (convolution, 0.0f);
    else
        handOvers[(size_t) channel - 1].post (convolution, response.numFrames());
}

//==============================================================================
void QuillonAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    {
        const std::scoped_lock lock (responseLock);
        const qordsp::SettingsScope scope (dspSettings);

        dspSettings.setSampleRate (sampleRate);
        dspSettings.setBlockSize (maximumExpectedSamplesPerBlock);
        preparedBlockSize = dspSettings.blockSize();
        convolutionBlockSize = preparedBlockSize;
        deliveredBlocks.restart (dspSettings.sampleRate());

        const auto inputs = juce::jlimit (1, 2, getTotalNumInputChannels());
        inputCopies = qordsp::Buffer (inputs, preparedBlockSize, true);
        bypassDelay.prepare (inputs, latencySamples);
        engineSampleRate = dspSettings.sampleRate(); // the host's rate, whatever it is

        for (auto& h : handOvers)
            h.discard();

        playedResponses = {};

        graph.build (inputs, getTotalNumOutputChannels(), engineValues);

        buildingGraph = true;
        for (int channel = 1; channel <= 2; ++channel)
        {
            composeResponseName (channel);
            loadChannelResponse (channel);
        }
        buildingGraph = false;
    }

    deferredFrees.flush(); // the previous graph

    // An offline render would only wait for the measurement; a live host gains from it.
    if (! isNonRealtime())
        transformMeasurement.startIfNeeded();

    tellLv2HostEveryValue();
}

void QuillonAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto n = buffer.getNumSamples();

    if (n <= 0 || ! graph.isBuilt())
        return;

    // Offline, a host's change of selection is heard from this block on; live, the
    // load runs on its own thread and this block never waits.
    if (isNonRealtime())
        selectionLoads.serveHere();

    refreshEngineValues();

    const qordsp::SettingsScope scope (dspSettings);
    bypassDelay.listen (buffer);
    deliveredBlocks.heard (juce::jmin (n, preparedBlockSize));

    // Offline, the convolutions follow the delivered blocks at a point the audio fixes,
    // not whenever the message loop gets round to it, so that two renders agree to the bit.
    if (isNonRealtime())
        followDeliveredBlocks();

    for (int channel = 1; channel <= 2; ++channel)
        handOvers[(size_t) channel - 1].applyTo (*static_cast<qordsp::PlugQorDSPInternal*> (graph.source (channel).node (0)),
                                                 responseFadeSeconds, n);

    // Longer blocks than announced run in slices, so no node outgrows the buffers it was built with.
    for (int offset = 0; offset < n; offset += preparedBlockSize)
        renderSlice (buffer, offset, juce::jmin (preparedBlockSize, n - offset));
}

/** Hosts often announce a maximum far above the blocks they deliver, and convolutions
    partitioned for the announced length would pay for it at every short block. So both
    are rebuilt for the blocks that arrive; the new ones warm up unheard before they
    cross-fade in, so the sound does not change. */
bool QuillonAudioProcessor::followDeliveredBlocks()
{
    const auto delivered = deliveredBlocks.usual();

    // Nearly always the convolutions follow already: an offline block need not take the lock.
    if (delivered == 0 || delivered == convolutionBlockSize)
        return false;

    const std::scoped_lock lock (responseLock);

    if (delivered == convolutionBlockSize || ! graph.isBuilt())
        return false;

    const qordsp::SettingsScope scope (dspSettings);
    convolutionBlockSize = delivered;

    for (int channel = 1; channel <= 2; ++channel)
    {
        const auto response = playedResponses[(size_t) channel - 1];
        switchResponse (channel, response);
    }

    if (! isNonRealtime())
        transformMeasurement.startIfNeeded();

    return true;
}

int QuillonAudioProcessor::getConvolutionBlockSize() const
{
    return convolutionBlockSize;
}

void QuillonAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (graph.isBuilt())
        bypassDelay.process (buffer);
}

void QuillonAudioProcessor::renderSlice (juce::AudioBuffer<float>& buffer, int offset, int count)
{
    auto& input = graph.input();
    auto& output = graph.output();
    const auto copies = inputCopies.numChannels();

    // The graph renders into the host's channels, so the input is copied out first.
    for (int i = 0; i < getTotalNumInputChannels(); ++i)
    {
        auto* copy = inputCopies.channel (i % copies);
        std::copy_n (buffer.getReadPointer (i, offset), count, copy);
        signalGuard::limitInput (copy, count);

        if (i < (int) input.numChannels())
            input.node ((uint32_t) i)->setInput (copy, i);
    }

    const auto outputs = juce::jmin ((int) output.numChannels(), getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int i = 0; i < outputs; ++i)
        qordsp::useExternalOutput (output.node ((uint32_t) i), buffer.getWritePointer (i, offset), count);

    preparedPass.processBlock (output, count, frameCounter);
    frameCounter += (uint32_t) count;

    for (int i = 0; i < outputs; ++i)
        signalGuard::silenceNonFinite (buffer.getWritePointer (i, offset), count);
}

//==============================================================================
StoredSettings QuillonAudioProcessor::getStoredSettings() const
{
    StoredSettings s;

    for (int i = 0; i < parameter::count; ++i)
        s.values[(size_t) i] = readShared (parameters[(size_t) i]);

    s.sampleRate = engineSampleRate.load();
    s.externalFiles = { getExternalFile (1), getExternalFile (2) };
    s.externalLoaded = { isExternalLoaded (1), isExternalLoaded (2) };

    const std::scoped_lock lock (responseLock);
    for (size_t c = 0; c < 2; ++c)
        if (s.externalLoaded[c])
            s.carried[c] = externalResponses[c].response();

    return s;
}

void QuillonAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    savedState::writeBlock (*savedState::toXml (getStoredSettings(), true), destination);
}

void QuillonAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto element = savedState::readBlock (data, sizeInBytes))
        restore (*element);
}

void QuillonAudioProcessor::restore (const juce::XmlElement& element)
{
    auto restored = getStoredSettings();

    if (! savedState::fromXml (element, restored))
        return;

    for (int i = 0; i < parameter::count; ++i)
        if (i != parameter::sampleRate && i != parameter::c1extIRLoaded && i != parameter::c2extIRLoaded)
            writeShared (parameters[(size_t) i], admittedValue (i, restored.values[(size_t) i]));

    rememberedSampleRate = restored.sampleRate;

    const std::scoped_lock lock (responseLock);
    const qordsp::SettingsScope scope (dspSettings);

    for (int channel = 1; channel <= 2; ++channel)
    {
        externalFiles[(size_t) channel - 1] = restored.externalFiles[(size_t) channel - 1];
        writeShared (parameters[(size_t) externalFlagIndex (channel)], restored.externalLoaded[(size_t) channel - 1] ? 1.0f : 0.0f);
        externalResponses[(size_t) channel - 1].adopt (restored.carried[(size_t) channel - 1]);
    }

    engineValues.deriveAll (parameters);

    for (int channel = 1; channel <= 2; ++channel)
    {
        composeResponseName (channel);
        loadChannelResponse (channel);
    }

    tellLv2HostEveryValue();
}

/** An LV2 host knows a value only when the plug-in sends it (JUCE's wrapper sends those
    that changed at its next run): after a start or a restore it is sent them all, so
    its controls show what plays. Other formats read values whenever they like. */
void QuillonAudioProcessor::tellLv2HostEveryValue()
{
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* hostParameter : getParameters())
        hostParameter->sendValueChangedMessageToListeners (hostParameter->getValue());
}

//==============================================================================
int QuillonAudioProcessor::getNumPrograms()
{
    // The VST2 plug-in has always reported no programs; hosts keep its projects that way.
    if (wrapperType == wrapperType_VST || wrapperType == wrapperType_Undefined)
        return 0;

    return (int) factoryPresets().size();
}

void QuillonAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    const auto& hostParameters = getParameters();
    std::array<float, parameter::count> before {};
    for (int i = 0; i < parameter::count; ++i)
        before[(size_t) i] = hostParameters[i]->getValue();

    currentProgram = index;
    restore (*savedState::toXml (factoryPresets()[(size_t) index].settings, false));

    // Hosts show parameters from copies of their own (a VST3 controller's, an LV2
    // host's controls): each value the program changed is sent to them.
    for (int i = 0; i < parameter::count; ++i)
        if (const auto value = hostParameters[i]->getValue(); value != before[(size_t) i])
            hostParameters[i]->sendValueChangedMessageToListeners (value);
}

const juce::String QuillonAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return factoryPresets()[(size_t) index].name;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillonAudioProcessor();
}
