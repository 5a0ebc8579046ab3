#pragma once

#include "EngineValues.h"
#include "QorDSP.h"

namespace quillon
{

/** The processor's audio path as one graph of qordsp nodes:

    input → dynamics → per channel: convolution → cross-fading source → × 0.3 →
    high-pass → low-mid peak → high-mid peak → low-pass × level → × (1 − mute) →
    pan → sum of both channels → × output gain.

    Each filter stage blends its filtered and unfiltered signal by its bypass value; a
    channel's trim and stages are one FilterChain node. Continuous settings enter
    through FloatPtr nodes on the EngineValues. */
class SignalGraph
{
public:
    static constexpr float convolutionTrim = 0.3f;
    static constexpr float dynamicsDrive = 10.0f;

    /** Builds a complete new graph for the given channel counts, releasing the old one. */
    void build (int inputChannels, int outputChannels, EngineValues& values);

    bool isBuilt() const noexcept { return built; }

    qordsp::QorDSP& input() noexcept  { return rawInput; }
    qordsp::QorDSP& output() noexcept { return graphOutput; }

    /** What the convolutions of both channels are fed with. */
    const qordsp::QorDSP& preConvolution() const noexcept { return dynamics; }

    /** The cross-fading source of channel 1 or 2. */
    qordsp::QorDSP& source (int channel) noexcept { return channel == 1 ? c1Source : c2Source; }

    /** Keeps channel 1 or 2's current convolution. */
    void setConvolution (int channel, const qordsp::QorDSP& convolution);

private:
    static qordsp::QorDSP channelChain (const qordsp::QorDSP& source, EngineValues::Channel& values);

    bool built = false;
    qordsp::QorDSP rawInput, dynamics, c1Convolution, c2Convolution, c1Source, c2Source, c1Chain, c2Chain, graphOutput;
};

} // namespace quillon
