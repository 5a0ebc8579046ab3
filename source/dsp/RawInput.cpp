/*
 * Implements a raw input: a node group with one output per channel, which copies caller sample
 * blocks into the channel buffers. setInput stores one pointer per channel, and process copies
 * each pending block and clears its pointer. A channel given no new block keeps its previous
 * contents.
 */
#include "RawInput.h"

#include <algorithm>

namespace qordsp
{

RawInputQorDSPInternal::RawInputQorDSPInternal (int32_t channels)
    : ProxyOwnerQorDSPInternal (0, channels - 1),
      pending (new const float*[(std::size_t) numOutputs()] {})
{
}

bool RawInputQorDSPInternal::setInput (const float* samples, int32_t channel)
{
    if (channel < 0 || channel >= numOutputs())
        return false;

    pending[(std::size_t) channel] = samples;
    return true;
}

void RawInputQorDSPInternal::process (uint8_t*, uint32_t, int32_t)
{
    for (int32_t c = 0; c < numOutputs(); ++c)
    {
        auto*& source = pending[(std::size_t) c];

        if (source != nullptr)
        {
            auto* out = outputNode (c);
            // Copies as many samples as prepare sized the buffer for, so the caller's block must
            // hold at least that many.
            std::copy_n (source, out->outputCount(), out->outputSamples());
            // Clearing the pointer means the same caller block is not copied again in a later
            // block.
            source = nullptr;
        }
    }
}

QorDSP RawInput (int32_t channels)
{
    return groupHandle (new RawInputQorDSPInternal (channels));
}

} // namespace qordsp
