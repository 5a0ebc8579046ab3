#include "SignalGraph.h"

#include "ArithmeticNodes.h"
#include "Dynamics.h"
#include "FilterChain.h"
#include "Pan2.h"
#include "Plug.h"
#include "QorDSPInternal.h"
#include "RawInput.h"
#include "ScalarNodes.h"

namespace quillon
{

using namespace qordsp;

namespace
{
    constexpr float passReciprocalQ = (float) 1.4285714285714286; // Q 0.7
    constexpr float lowMidReciprocalQ = (float) 0.7142857142857143; // Q 1.4
    constexpr float highMidReciprocalQ = (float) 1.4285714285714286;

    QorDSP live (float& value)       { return FloatPtr (&value); }
    QorDSP complement (float& value) { return Scalar (1.0) - FloatPtr (&value); }
}

QorDSP SignalGraph::channelChain (const QorDSP& source, EngineValues::Channel& v)
{
    return FilterChain (source, convolutionTrim, {
        { BiquadShape::highPass, &v.highPassHz, passReciprocalQ, nullptr, &v.highPassBypass },
        { BiquadShape::peak, &v.lowMidHz, lowMidReciprocalQ, &v.lowMidDb, &v.lowMidBypass },
        { BiquadShape::peak, &v.highMidHz, highMidReciprocalQ, &v.highMidDb, &v.highMidBypass },
        { BiquadShape::lowPass, &v.lowPassHz, passReciprocalQ, nullptr, &v.lowPassBypass, &v.gain },
    });
}

void SignalGraph::build (int inputChannels, int outputChannels, EngineValues& values)
{
    rawInput = RawInput (inputChannels);
    c1Source = Plug (rawInput);
    c2Source = Plug (rawInput);
    c1Convolution = QorDSP();
    c2Convolution = QorDSP();
    dynamics = QorIPPDynamics (rawInput, dynamicsDrive, &values.dynamicsAmount);

    c1Chain = channelChain (c1Source, values.c1);
    c2Chain = channelChain (c2Source, values.c2);

    const auto mix = outputChannels < 2
        ? c1Chain * complement (values.c1.mute) + c2Chain * complement (values.c2.mute)
        : Pan2 (c1Chain, live (values.c1.pan), Scalar (1.0)) * complement (values.c1.mute)
              + Pan2 (c2Chain, live (values.c2.pan), Scalar (1.0)) * complement (values.c2.mute);

    graphOutput = mix * live (values.outputGain);

    // The output nodes render into the host's buffers; their own go now, not on the audio thread.
    for (uint32_t i = 0; i < graphOutput.numChannels(); ++i)
        useExternalOutput (graphOutput.node (i), nullptr, 0);

    built = true;
}

void SignalGraph::setConvolution (int channel, const QorDSP& convolution)
{
    (channel == 1 ? c1Convolution : c2Convolution) = convolution;
}

} // namespace quillon
