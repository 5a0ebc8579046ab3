#pragma once

#include <cstdint>
#include <vector>

namespace qordsp::reference
{

/** The dynamics stage written out step by step as a chain of whole-array operations:
    zero-stuffing, a full 64-tap FIR over all 4n samples, the curve in separate passes,
    the mix, the full FIR again and decimation by keeping every 4th sample. The yardstick
    for the node's polyphase form, in tests and benchmarks; it allocates freely. */
class LiteralDynamics
{
public:
    explicit LiteralDynamics (float drive);

    /** n output samples for n input samples; the filters carry across calls. */
    void process (const float* x, float* out, int32_t n, float mix);

private:
    /** Direct FIR with a delay line of the last 63 inputs, summing taps in order. */
    struct Fir
    {
        std::vector<float> taps;
        std::vector<float> delayLine; // oldest first

        void run (const float* src, float* dst, int32_t n);
    };

    float drive;
    Fir interpolation, decimation;
};

} // namespace qordsp::reference
