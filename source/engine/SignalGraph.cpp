#include "SignalGraph.h"

#include "ArithmeticNodes.h"
#include "BiquadFilters.h"
#include "Blend.h"
#include "Dynamics.h"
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
    constexpr double passReciprocalQ = 1.4285714285714286; // Q 0.7
    constexpr double lowMidReciprocalQ = 0.7142857142857143; // Q 1.4
    constexpr double highMidReciprocalQ = 1.4285714285714286;

    QorDSP live (float& value)       { return FloatPtr (&value); }
    QorDSP complement (float& value) { return Scalar (1.0) - FloatPtr (&value); }

    /** The stage's output: filtered × (1 − bypass) + unfiltered × bypass. */
    QorDSP blend (const QorDSP& filtered, const QorDSP& unfiltered, float& bypass)
    {
        return Blend (filtered, unfiltered, live (bypass));
    }
}

QorDSP SignalGraph::channelChain (const QorDSP& source, EngineValues::Channel& v)
{
    const auto trimmed = source * Scalar (convolutionTrim);

    const auto highPass = BHiPass (trimmed, live (v.highPassHz), Scalar (passReciprocalQ), Scalar (1.0), Scalar (0.0));
    const auto e1 = blend (highPass, trimmed, v.highPassBypass);

    const auto lowMid = BPeakEQ (e1, live (v.lowMidHz), Scalar (lowMidReciprocalQ), live (v.lowMidDb), Scalar (1.0), Scalar (0.0));
    const auto e2 = blend (lowMid, e1, v.lowMidBypass);

    const auto highMid = BPeakEQ (e2, live (v.highMidHz), Scalar (highMidReciprocalQ), live (v.highMidDb), Scalar (1.0), Scalar (0.0));
    const auto e3 = blend (highMid, e2, v.highMidBypass);

    const auto lowPass = BLowPass (e3, live (v.lowPassHz), Scalar (passReciprocalQ), live (v.gain), Scalar (0.0));
    return blend (lowPass, e3 * live (v.gain), v.lowPassBypass);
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
