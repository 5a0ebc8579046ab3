/*
 * Implements the fused filter chain: each node trims its input into the output buffer, which then
 * carries the running signal from stage to stage; each stage filters it into the filtered scratch
 * and blends the result back. Stage settings are read live once per block through readStage, with
 * defaults for absent pointers. start designs each filter and sets its state from the input's
 * current value, passing every stage's resulting value on to the next. In a two-channel chain,
 * channel 0 is paired with channel 1; when the partner hands back channel 1 for a block, both run
 * stage by stage, on the joint path only where both filters are steady.
 */
#include "FilterChain.h"

#include "LiveValue.h"
#include "Settings.h"

namespace qordsp
{

namespace
{
    // Absent settings: freq and db 0, bypass 0 (fully filtered), level 1.
    float readOr (const float* setting, float absent) noexcept
    {
        return setting != nullptr ? readLive (setting) : absent;
    }
}

FilterChainQorDSPInternal::FilterChainQorDSPInternal (const QorDSP& in, float trimGain, const std::vector<FilterStage>& chainStages)
    : QorDSPInternal (1),
      trim (trimGain),
      stages (chainStages),
      filtered ((std::size_t) outputCapacity())
{
    input (0) = in;
    filters.reserve (stages.size());

    for (const auto& stage : stages)
        filters.emplace_back (stage.shape, settings());
}

FilterChainQorDSPInternal::StageValues FilterChainQorDSPInternal::readStage (std::size_t s) const noexcept
{
    const auto& stage = stages[s];
    return { readOr (stage.freq, 0.0f), stage.rq, readOr (stage.db, 0.0f), readOr (stage.bypass, 0.0f), readOr (stage.level, 1.0f) };
}

void FilterChainQorDSPInternal::start (int32_t c)
{
    auto value = input (0).currentValue (c) * trim;

    for (std::size_t s = 0; s < filters.size(); ++s)
    {
        const auto v = readStage (s);
        filters[s].design (v.freq, v.rq, v.db);
        filters[s].setState (value);
        // Mirrors blendStage with the filter's w1 state standing for its output: w1 0.5, level 1
        // and bypass 0 give 0.5 for the next stage.
        value = ((float) filters[s].core().w1 * v.level) * (1.0f - v.bypass) + (value * v.level) * v.bypass;
    }

    setCurrentValue (value);
}

QorDSPInternal* FilterChainQorDSPInternal::bindChannel (int32_t k)
{
    // The new node takes channel k of the input alone, so it starts as that input's channel 0.
    auto* node = new FilterChainQorDSPInternal (input (0)[k], trim, stages);
    node->start (0);
    return node;
}

void FilterChainQorDSPInternal::prepareExtra (int32_t n, uint32_t, int32_t)
{
    // The scratch only grows, and only when a longer block is prepared.
    if (n > (int32_t) filtered.size()) // as an output buffer grows
        filtered = AlignedArray<float> ((std::size_t) n);
}

void FilterChainQorDSPInternal::trimInput (const float* x, int32_t n) noexcept
{
    auto* y = outputSamples();

    for (int32_t i = 0; i < n; ++i)
        y[i] = x[i] * trim;
}

void FilterChainQorDSPInternal::runStage (std::size_t s, const StageValues& v, int32_t n) noexcept
{
    filters[s].processToward (outputSamples(), filtered.data(), v.freq, v.rq, v.db, n);
    blendStage (v, n);
}

void FilterChainQorDSPInternal::blendStage (const StageValues& v, int32_t n) noexcept
{
    const auto* __restrict f = filtered.data();
    auto* __restrict y = outputSamples();
    const auto keep = 1.0f - v.bypass;

    for (int32_t i = 0; i < n; ++i)
        y[i] = (f[i] * v.level) * keep + (y[i] * v.level) * v.bypass;
}

void FilterChainQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    const auto n = outputCount();

    // An empty block returns before the partner is asked for channel 1.
    if (n <= 0)
        return;

    // A null right means this node runs alone for this block.
    auto* right = partner.forBlock (time, n);
    trimInput (x, n);

    if (right == nullptr)
    {
        for (std::size_t s = 0; s < filters.size(); ++s)
            runStage (s, readStage (s), n);

        return;
    }

    constexpr int32_t rightChannel = 1;
    // Channel 1's node was built on the whole two-channel input, so its samples are pulled by
    // channel index 1.
    right->trimInput (right->input (0).pull (doneFlag, time, rightChannel), n);

    for (std::size_t s = 0; s < filters.size(); ++s)
    {
        const auto v = readStage (s);
        auto& filter = filters[s];
        auto& otherFilter = right->filters[s];

        // The joint held path needs both filters steady; otherwise each glides on its own, stage
        // by stage in the same order.
        if (filter.isSteadyAt (v.freq, v.rq, v.db) && otherFilter.isSteadyAt (v.freq, v.rq, v.db))
        {
            TunedBiquad::processHeldPair (filter, outputSamples(), filtered.data(),
                                          otherFilter, right->outputSamples(), right->filtered.data(), n);
            blendStage (v, n);
            right->blendStage (v, n);
        }
        else
        {
            runStage (s, v, n);
            right->runStage (s, v, n);
        }
    }

    // Reached only after every stage of both channels has run, so channel 1's block is complete
    // here.
    finishElsewhere (*right, doneFlag, time);
}

QorDSP FilterChain (const QorDSP& in, float trim, const std::vector<FilterStage>& stages)
{
    const auto n = in.numChannels();
    const auto chain = eachChannel (n, [&] (uint32_t i)
    {
        auto* node = new FilterChainQorDSPInternal (in, trim, stages);
        node->start ((int32_t) i);
        return node;
    });

    // Pairing is made only for exactly two channels; other counts run each channel on its own.
    if (n == 2)
        static_cast<FilterChainQorDSPInternal*> (chain.node (0))->pairWith (*static_cast<FilterChainQorDSPInternal*> (chain.node (1)));

    return chain;
}

} // namespace qordsp
