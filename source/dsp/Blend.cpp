#include "Blend.h"

#include <algorithm>

namespace qordsp
{

namespace
{
    QorDSPInternal* makeBlend (const QorDSP& a, const QorDSP& b, const QorDSP& share, int32_t c)
    {
        auto* node = new BlendQorDSPInternal (a, b, share);
        const auto s = share.currentValue (c);
        node->setCurrentValue (a.currentValue (c) * (1.0f - s) + b.currentValue (c) * s);
        return node;
    }
}

BlendQorDSPInternal::BlendQorDSPInternal (const QorDSP& a, const QorDSP& b, const QorDSP& share)
    : QorDSPInternal (3)
{
    input (0) = a;
    input (1) = b;
    input (2) = share;
}

void BlendQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* __restrict a = input (0).pull (doneFlag, time, channel);
    const auto* __restrict b = input (1).pull (doneFlag, time, channel);
    const auto* __restrict share = input (2).pull (doneFlag, time, channel);
    auto* __restrict out = outputSamples();
    const auto n = outputCount();

    // A bypass setting is one value per block: read it once, not n times.
    if (input (2).nodeForChannel (channel)->isUniform() && n > 0)
    {
        const auto s = share[0], keep = 1.0f - s;
        for (int32_t i = 0; i < n; ++i)
            out[i] = a[i] * keep + b[i] * s;
        return;
    }

    for (int32_t i = 0; i < n; ++i)
        out[i] = a[i] * (1.0f - share[i]) + b[i] * share[i];
}

QorDSPInternal* BlendQorDSPInternal::bindChannel (int32_t k)
{
    return makeBlend (input (0)[k], input (1)[k], input (2)[k], 0);
}

QorDSP Blend (const QorDSP& a, const QorDSP& b, const QorDSP& share)
{
    const auto n = std::max ({ a.numChannels(), b.numChannels(), share.numChannels() });
    return eachChannel (n, [&] (uint32_t i) { return makeBlend (a, b, share, (int32_t) i); });
}

} // namespace qordsp
