#pragma once

#include "GraphRevision.h"
#include "QorDSP.h"
#include "SmartPointer.h"

#include <memory>

namespace qordsp
{

/** Base of every node. A node owns its input handles and one output buffer; the
    pull pass runs process() at most once per block time stamp. */
class QorDSPInternal : public SmartPointer
{
public:
    explicit QorDSPInternal (uint32_t numInputs);
    ~QorDSPInternal() override;

    virtual QorDSPInternal* toControlRate();
    virtual bool isProxy() const  { return false; }
    virtual bool isScalar() const { return false; }
    virtual bool isConstant() const { return false; }
    virtual bool isNull() const   { return false; }

    /** Whether every sample of the block last processed holds the same value, so a
        consumer may read the first one for all (scalars always, arithmetic on them). */
    virtual bool isUniform() const { return isScalar(); }

    /** Sizes the output for an n-sample block and prepares the inputs, once per time stamp. */
    virtual void prepare (int32_t n, uint32_t time, int32_t channel);
    virtual void prepareExtra (int32_t n, uint32_t time, int32_t channel);

    /** The block's output, processing it first if this time stamp is new. */
    float* pull (uint8_t* doneFlag, uint32_t time, int32_t channel)
    {
        if (time != processedTime)
        {
            process (doneFlag, time, channel);
            finish (doneFlag, time);
        }

        return output.samples;
    }

    virtual void process (uint8_t* doneFlag, uint32_t time, int32_t channel) = 0;

    virtual int32_t numOutputs() const { return 1; }
    virtual float currentValue (int32_t channel) const;
    virtual void setCurrentValue (float value);
    virtual bool setInput (const float* samples, int32_t channel);
    virtual bool setSource (const QorDSP& source, bool dropOthers, float fadeSeconds);

    /** A node computing what this one computes for channel k, placed at channel 0. */
    virtual QorDSPInternal* bindChannel (int32_t k);

    bool isDone() const noexcept            { return done; }
    uint32_t doneTime() const noexcept      { return completionTime; }
    uint32_t lastTime() const noexcept      { return processedTime; }
    uint32_t numInputs() const noexcept     { return inputCount; }
    QorDSP& input (uint32_t index) noexcept { return inputs[index]; }
    const QorDSP& input (uint32_t index) const noexcept { return inputs[index]; }

    float* outputSamples() const noexcept   { return output.samples; }
    int32_t outputCount() const noexcept    { return output.count; }
    int32_t outputCapacity() const noexcept { return output.capacity; }
    bool hasExternalOutput() const noexcept { return output.external; }

    /** Redirects the output to caller memory (see qordsp::useExternalOutput). */
    void useExternalOutput (float* samples, int32_t sampleCount) noexcept;

    /** Whether the prepare pass of the block at time reached this node. */
    bool isPreparedFor (uint32_t time) const noexcept { return preparedTime == time; }

    /** What the prepare pass leaves on a node it reaches, for PreparedPass's replay. */
    void markPrepared (uint32_t time, int32_t channel) noexcept
    {
        preparedTime = time;
        preparedChannel = channel;
    }

protected:
    /** Count = n; grows an owned buffer that is too small. */
    void sizeOutput (int32_t n)
    {
        if (output.external)
            return;

        output.count = n;

        if (n > output.capacity)
            growOutput (n);
    }

    void prepareInputs (int32_t n, uint32_t time, int32_t channel);

    /** For a node that computed other's block along with its own: records it as pull
        records a node it processed, so other's pull hands out that block. */
    static void finishElsewhere (QorDSPInternal& other, uint8_t* doneFlag, uint32_t time) noexcept { other.finish (doneFlag, time); }

private:
    void growOutput (int32_t n);

    void finish (uint8_t* doneFlag, uint32_t time) noexcept
    {
        if (! done && *doneFlag == 1)
        {
            done = true;
            completionTime = time;
            graphRevision::changed(); // the next prepare pass cuts it out
        }

        processedTime = time;
    }

    struct OutputBuffer
    {
        int32_t count = 0;
        int32_t capacity = 0;
        float* samples = nullptr;
        bool external = false;
    };

    uint32_t inputCount;
    bool done = false;
    std::unique_ptr<QorDSP[]> inputs;
    uint32_t processedTime = 0xffffffffu;
    // A node reached by several paths (a stage's input feeds both its filter and its
    // bypass blend) is prepared once per block and channel, not once per path: the
    // paths multiply along a chain of such stages.
    uint32_t preparedTime = 0xffffffffu;
    int32_t preparedChannel = 0;
    uint32_t completionTime = 0xffffffffu;
    OutputBuffer output;
};

/** Points node's output at caller memory, keeping the current value of the node's own
    buffer in the last sample (an earlier block's caller memory is not read again: the
    caller may have freed it). Repeat before every block: the node never changes an
    external buffer. */
inline void useExternalOutput (QorDSPInternal* node, float* samples, int32_t count) noexcept
{
    node->useExternalOutput (samples, count);
}

//==============================================================================
inline QorDSPInternal* QorDSP::nodeForChannel (int32_t channel) const noexcept
{
    if (count == 1)
        return nodes[0];

    if (count == 2)
        return nodes[channel & 1];

    return nodes[(uint32_t) channel % count];
}

inline bool QorDSP::holdsNodeDoneBefore (uint32_t time, uint32_t first, uint32_t end) const noexcept
{
    for (uint32_t j = first; j < end; ++j)
        if (nodes[j]->isDone() && nodes[j]->doneTime() < time)
            return true;

    return false;
}

inline void QorDSP::prepare (int32_t n, uint32_t time, int32_t channel)
{
    if (channel < 0)
        return prepareEveryChannel (n, time);

    if ((uint32_t) channel >= count)
        return;

    if (holdsNodeDoneBefore (time, (uint32_t) channel, (uint32_t) channel + 1))
        return replaceWithNull (n, time);

    nodes[channel]->prepare (n, time, channel);
}

inline float* QorDSP::pull (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    if (channel >= 0)
        return nodeForChannel (channel)->pull (doneFlag, time, channel);

    pullEveryChannel (doneFlag, time);
    return nullptr;
}

} // namespace qordsp
