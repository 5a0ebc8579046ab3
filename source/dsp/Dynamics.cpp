/*
 * Builds the oversampled waveshaper nodes. One low-pass, designed in double precision and rounded
 * to float, serves both the polyphase interpolator and the decimator. process pulls the input,
 * reads the mix once, then for each run of at most longestRun samples upsamples into the
 * decimator's four planes, shapes every plane in place and decimates back into the output.
 * QorIPPDynamics gives each input channel its own independent node.
 */
#include "Dynamics.h"
#include "FirDesign.h"
#include "LiveValue.h"
#include "Waveshaper.h"

#include <algorithm>
#include <array>
#include <memory>

namespace qordsp
{

namespace
{
    std::array<float, QorIPPDynamicsQorDSPInternal::tapCount> lowpassTaps()
    {
        // A cutoff of 0.125 at four times the rate is 0.5 at the host rate, its Nyquist frequency.
        const auto designed = blackmanLowpass (QorIPPDynamicsQorDSPInternal::cutoff, QorIPPDynamicsQorDSPInternal::tapCount);
        std::array<float, QorIPPDynamicsQorDSPInternal::tapCount> taps {};
        std::transform (designed.begin(), designed.end(), taps.begin(), [] (double t) { return (float) t; });
        return taps;
    }
}

QorIPPDynamicsQorDSPInternal::QorIPPDynamicsQorDSPInternal (const QorDSP& in, float drive, const float* mix)
    : QorIPPDynamicsQorDSPInternal (in, drive, mix, lowpassTaps().data())
{
}

// longestRun is taken from outputCount at construction and sizes both filters' scratch, so it must
// be initialised before them.
QorIPPDynamicsQorDSPInternal::QorIPPDynamicsQorDSPInternal (const QorDSP& in, float drive, const float* mix, const float* taps)
    : QorDSPInternal (1),
      longestRun (outputCount()),
      driveGain (drive),
      mixSource (mix),
      interpolator (taps, tapCount, longestRun),
      decimator (taps, tapCount, longestRun)
{
    input (0) = in;
}

void QorIPPDynamicsQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    auto* out = outputSamples();
    // Read once so that every run of the block uses the same mix.
    const auto mix = readLive (mixSource);
    // The interpolator writes straight into the decimator's planes, so shaping happens in place
    // with no copy between the filters.
    float* const planes[factor] = { decimator.plane (0), decimator.plane (1), decimator.plane (2), decimator.plane (3) };

    // A block longer than the scratch goes through in pieces.
    for (int32_t at = 0, n = outputCount(); at < n;)
    {
        // With longestRun 512, a block of 1200 goes through as runs of 512, 512 and 176.
        const auto run = std::min (longestRun, n - at);
        interpolator.process (x + at, run, planes);

        for (auto* plane : planes)
            shapeAndMix (plane, run, driveGain, mix);

        decimator.process (out + at, run);
        at += run;
    }
}

QorDSP QorIPPDynamics (const QorDSP& in, float drive, const float* mixSource)
{
    const auto channels = in.numChannels();
    const auto nodes = std::make_unique<QorDSPInternal*[]> (channels);

    for (uint32_t i = 0; i < channels; ++i)
        nodes[i] = new QorIPPDynamicsQorDSPInternal (in, drive, mixSource);

    return QorDSP::adopt (nodes.get(), channels);
}

} // namespace qordsp
