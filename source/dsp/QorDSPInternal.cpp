/*
 * Implements the base node's buffer management and prepare pass. The output buffer starts at the
 * settings' block size, and its last sample holds the node's current value. prepare runs once per
 * block time and channel: it marks the node, reports it to any recording PreparedPass, sizes the
 * output and prepares the inputs before prepareExtra. Caller-owned output memory is never freed or
 * resized by the node.
 */
#include "QorDSPInternal.h"
#include "AlignedMemory.h"
#include "PreparedPass.h"
#include "Settings.h"

namespace qordsp
{

QorDSPInternal::QorDSPInternal (uint32_t numInputs)
    : inputCount (numInputs),
      inputs (numInputs > 0 ? new QorDSP[numInputs] : nullptr)
{
    const auto size = settings().blockSize();
    output.count = size;
    output.capacity = size;
    output.samples = allocateSamples ((std::size_t) size);
    // The last sample is the current value, so it reads 0 before any block has been processed.
    output.samples[size - 1] = 0.0f;
}

QorDSPInternal::~QorDSPInternal()
{
    if (! output.external)
        freeSamples (output.samples);
}

QorDSPInternal* QorDSPInternal::toControlRate()
{
    // Callers adopt the returned pointer, so the base returns itself with one added reference;
    // bindChannel does the same.
    retain();
    return this;
}

QorDSPInternal* QorDSPInternal::bindChannel (int32_t)
{
    retain();
    return this;
}

void QorDSPInternal::growOutput (int32_t n)
{
    // The old contents are discarded, not copied; sizeOutput calls this only when n exceeds the
    // capacity.
    freeSamples (output.samples);
    output.samples = allocateSamples ((std::size_t) n);
    output.capacity = n;
}

void QorDSPInternal::prepareInputs (int32_t n, uint32_t time, int32_t channel)
{
    for (uint32_t i = 0; i < inputCount; ++i)
        inputs[i].prepare (n, time, channel);
}

void QorDSPInternal::prepare (int32_t n, uint32_t time, int32_t channel)
{
    // The same channel at the same time stamp returns here, but another channel reached in that
    // pass prepares the node again and re-marks it.
    if (time == processedTime || (time == preparedTime && channel == preparedChannel))
        return;

    // Marking before the inputs are prepared means a path that leads back to this node within the
    // pass returns early.
    markPrepared (time, channel);
    PreparedPass::noteReached (*this, channel);
    sizeOutput (n);
    prepareInputs (n, time, channel);
    prepareExtra (n, time, channel);
}

void QorDSPInternal::prepareExtra (int32_t, uint32_t, int32_t) {}

float QorDSPInternal::currentValue (int32_t) const
{
    // An empty output has no last sample, so it reports 0.
    return output.count > 0 ? output.samples[output.count - 1] : 0.0f;
}

void QorDSPInternal::setCurrentValue (float value)
{
    if (output.samples != nullptr && output.count > 0)
        output.samples[output.count - 1] = value;
}

bool QorDSPInternal::setInput (const float*, int32_t)                 { return false; }
bool QorDSPInternal::setSource (const QorDSP&, bool, float)           { return false; }

void QorDSPInternal::useExternalOutput (float* samples, int32_t sampleCount) noexcept
{
    // An earlier block's caller memory may be gone by now (a host may free a block's
    // buffers once it has them back): only an owned buffer is read.
    const auto owned = ! output.external;
    const auto value = (owned && output.samples != nullptr && output.count > 0) ? output.samples[output.count - 1] : 0.0f;

    if (owned)
        freeSamples (output.samples);

    output.external = true;
    // Capacity 0 records that no owned memory is held; sizeOutput leaves an external buffer's
    // count alone.
    output.capacity = 0;
    output.samples = samples;
    output.count = sampleCount;

    if (samples != nullptr && sampleCount > 0)
        samples[sampleCount - 1] = value;
}

} // namespace qordsp
