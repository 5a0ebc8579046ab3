#include "Pan2.h"
#include "MixNodes.h"

#include <numbers>
#include <utility>

namespace qordsp
{

const Buffer& panTable()
{
    static const Buffer table = []
    {
        constexpr auto quarter = std::numbers::pi / 4.0;
        const auto t = concatenate (Buffer::ramp (-quarter, quarter), Buffer::ramp (quarter, -quarter));
        return (t.cos() - t.sin()) * Buffer (std::numbers::sqrt2 / 2.0);
    }();

    return table;
}

namespace
{
    float positionOf (float pos) noexcept { return pos * 0.5f + 0.5f; }
}

Pan2QorDSPInternal::Pan2QorDSPInternal (const QorDSP& in, const QorDSP& pos, const QorDSP& level)
    : ProxyOwnerQorDSPInternal (3, 1),
      table (panTable()),
      x (positionOf (pos.currentValue (0))),
      gainL (table.read (0, x)),
      gainR (table.read (1, x))
{
    input (0) = in;
    input (1) = pos;
    input (2) = level;
}

void Pan2QorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    // The right side reads input channel 1 even when nothing holds the right output.
    input (0).prepare (n, time, 1);
}

void Pan2QorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    const auto n = outputCount();

    if (n <= 0)
        return;

    const auto target = positionOf (input (1).pull (doneFlag, time, 0)[0]);

    if (! std::exchange (heardBlock, true))
        standAt (target);

    const auto* level = input (2).pull (doneFlag, time, 0);
    auto& in = input (0);
    const auto* inL = in.pull (doneFlag, time, 0);
    const auto* inR = in.numChannels() > 1 ? in.pull (doneFlag, time, 1) : inL;
    auto* outL = outputSamples();
    auto* outR = outputNode (1)->outputSamples();

    if (target != x)
        return moveTo (target, level, inL, inR, outL, outR, n);

    for (int32_t i = 0; i < n; ++i)
    {
        outL[i] = (level[i] * inL[i]) * gainL;
        outR[i] = (level[i] * inR[i]) * gainR;
    }
}

void Pan2QorDSPInternal::moveTo (float target, const float* level, const float* inL, const float* inR,
                                 float* outL, float* outR, int32_t n)
{
    const auto step = (target - x) / (float) n;

    for (int32_t i = 0; i < n; ++i)
    {
        x += step;
        gainL = table.read (0, x);
        gainR = table.read (1, x);
        outL[i] = gainL * (level[i] * inL[i]);
        outR[i] = (level[i] * inR[i]) * gainR;
    }

    x = target;
}

void Pan2QorDSPInternal::standAt (float position) noexcept
{
    x = position;
    gainL = table.read (0, x);
    gainR = table.read (1, x);
}

QorDSP Pan2 (const QorDSP& in, const QorDSP& pos, const QorDSP& level)
{
    const auto mixedLevel = mixdown (level);
    auto* pan = new Pan2QorDSPInternal (in, mixdown (pos), mixedLevel);

    const auto gain = mixedLevel.currentValue (0);
    const auto inL = in.currentValue (0);
    const auto inR = in.numChannels() > 1 ? in.currentValue (1) : inL;
    pan->setCurrentValue (gain * inL * pan->leftGain());
    pan->outputNode (1)->setCurrentValue (gain * inR * pan->rightGain());

    return groupHandle (pan);
}

} // namespace qordsp
