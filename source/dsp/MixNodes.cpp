#include "MixNodes.h"

#include <algorithm>

namespace qordsp
{

MixQorDSPInternal::MixQorDSPInternal (const QorDSP& in) : QorDSPInternal (1)
{
    input (0) = in;
}

void MixQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t)
{
    // Every input channel is read, whatever this node's own channel.
    input (0).prepare (n, time, -1);
}

void MixQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t)
{
    auto& in = input (0);
    auto* out = outputSamples();
    const auto n = outputCount();
    std::copy_n (in.pull (doneFlag, time, 0), n, out);

    for (int32_t c = 1; c < (int32_t) in.numChannels(); ++c)
    {
        const auto* x = in.pull (doneFlag, time, c);

        for (int32_t i = 0; i < n; ++i)
            out[i] += x[i];
    }
}

QorDSP Mix (const QorDSP& h)
{
    auto* node = new MixQorDSPInternal (h);
    auto sum = 0.0f;

    for (int32_t c = 0; c < (int32_t) h.numChannels(); ++c)
        sum += h.currentValue (c);

    node->setCurrentValue (sum);
    return QorDSP (node, -1);
}

QorDSP mixdown (const QorDSP& h)
{
    return h.numChannels() == 1 ? h : Mix (h);
}

} // namespace qordsp
