#pragma once

#include "AlignedMemory.h"
#include "ChannelPartner.h"
#include "QorDSPInternal.h"
#include "TunedBiquad.h"

#include <vector>

namespace qordsp
{

/** One stage of a FilterChain: a tuned biquad whose output, and the stage's input, are
    scaled by level and blended by bypass (0 filtered, 1 the input). The settings are
    read live, as FloatPtr reads them, once per block; they outlive the chain. */
struct FilterStage
{
    BiquadShape shape;
    const float* freq;             // Hz
    float rq;                      // 1 / Q
    const float* db;               // peaks only; nullptr for the passes
    const float* bypass;
    const float* level = nullptr;  // nullptr: 1
};

/** A channel's filter stages in one node and one pass: the input times trim, then for
    each stage, with x its input and f its filter's output,

        y = (f × level) × (1 − bypass) + (x × level) × bypass.

    Each product is rounded on its own, so while the filters' settings stay (and for any
    set before the first block), the samples are those of the same chain built from
    filter, multiply and Blend nodes over FloatPtr settings, which take several nodes
    and buffers per stage to this one's one; a filter's new settings are glided to
    (TunedBiquad::processToward), bypass and level take effect at once. Channel 0 of a
    two-channel chain computes channel 1's block along with its own whenever channel 1
    is in the block's graph and not yet processed, their filters running side by side
    where both hold their coefficients. */
class FilterChainQorDSPInternal final : public QorDSPInternal
{
public:
    FilterChainQorDSPInternal (const QorDSP& in, float trim, const std::vector<FilterStage>& stages);

    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    QorDSPInternal* bindChannel (int32_t k) override;

    /** Coefficients from the settings; states and the current value as the separate
        nodes would start them from in's current value for channel c. */
    void start (int32_t c);

    /** Makes this, channel 0, compute channel 1's blocks along with its own (see above).
        Holds a reference to channel 1. */
    void pairWith (FilterChainQorDSPInternal& rightChannel) { partner.pairWith (rightChannel); }

    /** The filter of stage s. */
    const TunedBiquad& stageFilter (std::size_t s) const noexcept { return filters[s]; }

private:
    /** One stage's settings for the block. */
    struct StageValues
    {
        float freq, rq, db, bypass, level;
    };

    StageValues readStage (std::size_t s) const noexcept;
    void trimInput (const float* x, int32_t n) noexcept;
    void runStage (std::size_t s, const StageValues& values, int32_t n) noexcept;
    void blendStage (const StageValues& values, int32_t n) noexcept;

    float trim;
    std::vector<FilterStage> stages;
    std::vector<TunedBiquad> filters;
    AlignedArray<float> filtered; // a stage's filter output, before its blend
    ChannelPartner<FilterChainQorDSPInternal> partner;
};

/** One chain per channel of in, all under the same settings. */
QorDSP FilterChain (const QorDSP& in, float trim, const std::vector<FilterStage>& stages);

} // namespace qordsp
