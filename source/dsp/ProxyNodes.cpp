/*
 * Implements node groups whose one process fills several output buffers: the owner computes output
 * 0 in its own buffer and each Proxy's buffer for the outputs after it. Each Proxy holds one
 * reference on the owner, so an owner count above proxyCount means someone outside the group holds
 * it. Every member's release runs tryFreeGroup, which frees all members at once. In both passes,
 * work reaching a Proxy is forwarded to the owner only while the owner is held by the group alone;
 * otherwise the owner's own handle prepares and pulls it.
 */
#include "ProxyNodes.h"

namespace qordsp
{

ProxyOwnerQorDSPInternal::ProxyOwnerQorDSPInternal (uint32_t numInputs, int32_t extraOutputs)
    : QorDSPInternal (numInputs),
      proxyCount (extraOutputs > 0 ? extraOutputs : 0),
      outputs (new QorDSPInternal*[(std::size_t) proxyCount + 1])
{
    outputs[0] = this;

    // Proxies are numbered from 1, matching their output index, because slot 0 is the owner
    // itself.
    for (int32_t i = 1; i <= proxyCount; ++i)
        outputs[(std::size_t) i] = new ProxyQorDSPInternal (*this, i);
}

void ProxyOwnerQorDSPInternal::release()
{
    subtractReference();
    tryFreeGroup();
}

void ProxyOwnerQorDSPInternal::tryFreeGroup()
{
    // The owner's count can only fall to proxyCount once every outside holder of it is gone, since
    // each Proxy keeps one reference on it.
    if (! isCounted() || referenceCount() > proxyCount)
        return;

    // A Proxy counted above 1 is still held from outside the group, so the whole group stays
    // alive.
    for (int32_t i = 1; i <= proxyCount; ++i)
        if (outputs[(std::size_t) i]->referenceCount() > 1)
            return;

    for (int32_t i = 1; i <= proxyCount; ++i)
        static_cast<ProxyQorDSPInternal*> (outputs[(std::size_t) i])->handToDeleter();

    handToDeleter();
}

void ProxyOwnerQorDSPInternal::prepare (int32_t n, uint32_t time, int32_t channel)
{
    // Already processed at this time stamp, so the buffers are sized and nothing is left to
    // prepare.
    if (time == lastTime())
        return;

    QorDSPInternal::prepare (n, time, channel);

    // Proxies that nobody else prepares still need their buffers sized.
    for (int32_t i = 1; i <= proxyCount; ++i)
        if (outputs[(std::size_t) i]->referenceCount() <= 1)
            outputs[(std::size_t) i]->prepare (n, time, channel);
}

ProxyQorDSPInternal::ProxyQorDSPInternal (ProxyOwnerQorDSPInternal& o, int32_t i)
    : QorDSPInternal (0), owner (o), index (i)
{
    owner.retain();
}

void ProxyQorDSPInternal::release()
{
    subtractReference();
    owner.tryFreeGroup();
}

void ProxyQorDSPInternal::prepare (int32_t n, uint32_t time, int32_t channel)
{
    if (time == lastTime())
        return;

    sizeOutput (n);
    // The owner's inputs feed every output, so the Proxy prepares them even when the owner itself
    // is not prepared through it.
    owner.prepareInputs (n, time, channel);
    prepareExtra (n, time, channel);
}

void ProxyQorDSPInternal::prepareExtra (int32_t n, uint32_t time, int32_t channel)
{
    if (owner.heldOnlyByGroup())
        owner.prepare (n, time, channel);
}

void ProxyQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    // When the owner is held outside the group it was pulled earlier in this block
    // (it is channel 0 of its handle) and has already filled this buffer.
    if (owner.heldOnlyByGroup())
        owner.pull (doneFlag, time, channel);
}

QorDSP groupHandle (ProxyOwnerQorDSPInternal* owner)
{
    const auto outputs = owner->numOutputs();
    QorDSP handle;
    handle.resize ((uint32_t) outputs);
    handle.setNode (0, owner);

    for (int32_t i = 1; i < outputs; ++i)
    {
        auto* proxy = owner->outputNode (i);
        // The owner's construction reference moves into slot 0 unretained; each Proxy gets a new
        // reference for the handle.
        proxy->retain();
        handle.setNode ((uint32_t) i, proxy);
    }

    return handle;
}

} // namespace qordsp
