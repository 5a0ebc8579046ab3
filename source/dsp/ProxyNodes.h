#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

class ProxyQorDSPInternal;

/** A node whose process writes several output channels: its own buffer for output 0
    and one Proxy node's buffer for each further output. Consumers see ordinary
    one-channel nodes. The group is freed as a whole once nobody outside it holds
    any member. */
class ProxyOwnerQorDSPInternal : public QorDSPInternal
{
public:
    ProxyOwnerQorDSPInternal (uint32_t numInputs, int32_t extraOutputs);

    void release() override;
    void prepare (int32_t n, uint32_t time, int32_t channel) override;
    int32_t numOutputs() const override { return proxyCount + 1; }

    /** Output i of the group: the owner itself for 0, else its Proxy. */
    QorDSPInternal* outputNode (int32_t i) const noexcept { return outputs[(std::size_t) i]; }
    int32_t numProxies() const noexcept { return proxyCount; }

    /** True while no one outside the group holds the owner. */
    bool heldOnlyByGroup() const noexcept { return referenceCount() <= proxyCount; }

    /** Frees the whole group when no member is held from outside it. */
    void tryFreeGroup();

private:
    friend class ProxyQorDSPInternal;

    int32_t proxyCount;
    std::unique_ptr<QorDSPInternal*[]> outputs;
};

/** Output i (1 or more) of a ProxyOwner. It holds one reference on its owner. */
class ProxyQorDSPInternal final : public QorDSPInternal
{
public:
    ProxyQorDSPInternal (ProxyOwnerQorDSPInternal& owner, int32_t index);

    void release() override;
    bool isProxy() const override { return true; }
    void prepare (int32_t n, uint32_t time, int32_t channel) override;
    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    int32_t numOutputs() const override { return owner.numOutputs(); }
    bool setInput (const float* samples, int32_t channel) override { return owner.setInput (samples, channel); }

    int32_t outputIndex() const noexcept { return index; }

private:
    friend class ProxyOwnerQorDSPInternal;

    ProxyOwnerQorDSPInternal& owner;
    int32_t index;
};

/** A handle over every output of a new group: the owner's construction reference at
    channel 0 and one reference to each Proxy after it. */
QorDSP groupHandle (ProxyOwnerQorDSPInternal* owner);

} // namespace qordsp
