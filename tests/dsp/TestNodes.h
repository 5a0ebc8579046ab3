#pragma once

#include "QorDSPInternal.h"
#include "SmartPointer.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

namespace qordsp::test
{

/** Sample i of the block at time t is t + i; counts how often it is prepared and processes. */
class RampSource final : public QorDSPInternal
{
public:
    RampSource() : QorDSPInternal (0) {}

    void prepareExtra (int32_t, uint32_t, int32_t) override { ++prepareCount; }

    void process (uint8_t*, uint32_t time, int32_t) override
    {
        ++processCount;
        for (int32_t i = 0; i < outputCount(); ++i)
            outputSamples()[i] = (float) (time + (uint32_t) i);
    }

    int processCount = 0;
    int prepareCount = 0;
};

/** Sample i of the block at time t is signal (t + i). */
class SignalSource final : public QorDSPInternal
{
public:
    explicit SignalSource (std::function<float (uint32_t)> f) : QorDSPInternal (0), signal (std::move (f)) {}

    void process (uint8_t*, uint32_t time, int32_t) override
    {
        for (int32_t i = 0; i < outputCount(); ++i)
            outputSamples()[i] = signal (time + (uint32_t) i);
    }

    std::function<float (uint32_t)> signal;
};

/** One input times a gain, read from the node's own channel. */
class GainNode final : public QorDSPInternal
{
public:
    GainNode (const QorDSP& in, float g) : QorDSPInternal (1), gain (g) { input (0) = in; }

    void process (uint8_t* done, uint32_t time, int32_t channel) override
    {
        ++processCount;
        lastInput = input (0).pull (done, time, channel);
        for (int32_t i = 0; i < outputCount(); ++i)
            outputSamples()[i] = lastInput[i] * gain;
    }

    float gain;
    int processCount = 0;
    const float* lastInput = nullptr;
};

/** Ones until it reports completion in the block at finishTime. */
class FinishingSource final : public QorDSPInternal
{
public:
    explicit FinishingSource (uint32_t finishAt) : QorDSPInternal (0), finishTime (finishAt) {}

    void process (uint8_t* done, uint32_t time, int32_t) override
    {
        std::fill_n (outputSamples(), outputCount(), 1.0f);
        if (time == finishTime)
            *done = 1;
    }

    uint32_t finishTime;
};

/** Installs itself as the current deleter for its lifetime and counts what it destroys. */
class CountingDeleter final : public Deleter
{
public:
    CountingDeleter() : previous (currentDeleter.exchange (this)) {}
    ~CountingDeleter() override { currentDeleter.store (previous); }

    void destroy (SmartPointer* object) override
    {
        ++destroyed;
        delete object;
    }

    void flush() override {}

    int destroyed = 0;

private:
    Deleter* previous;
};

template <typename Node, typename... Args>
Node* make (QorDSP& handle, Args&&... args)
{
    auto* node = new Node (std::forward<Args> (args)...);
    handle = QorDSP (node, -1);
    return node;
}

/** A one-channel handle over a SignalSource. */
inline QorDSP signal (std::function<float (uint32_t)> f)
{
    QorDSP h;
    make<SignalSource> (h, std::move (f));
    return h;
}

/** The channels of the parts, in order. */
inline QorDSP channels (std::initializer_list<QorDSP> parts)
{
    QorDSP result;
    for (const auto& p : parts)
        result.append (p);
    return result;
}

} // namespace qordsp::test
