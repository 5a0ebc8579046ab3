#pragma once

#include <cstdint>
#include <vector>

namespace qordsp::reference
{

/** The dynamics stage written out step by step as a chain of whole-array operations:
    zero-stuffing, a full 64-tap FIR over all 4n samples, the curve in separate passes,
    the mix, the full FIR again and decimation by keeping every 4th sample. The yardstick
    for the node's polyphase form, in tests and benchmarks. Its scratch grows to the
    longest block seen and is then reused, as a platform library's would be. */
class LiteralDynamics
{
public:
    explicit LiteralDynamics (float drive);

    /** n output samples for n input samples; the filters carry across calls. */
    void process (const float* x, float* out, int32_t n, float mix);

private:
    /** Direct FIR over a delay line of the last 63 inputs, summing taps in order. */
    struct Fir
    {
        std::vector<float> taps;
        std::vector<float> line; // 63 past inputs, then the block

        void run (const float* src, float* dst, int32_t n);
    };

    float drive;
    Fir interpolation, decimation;
    std::vector<float> input, stuffed, u, dry, t, a1, a2, a, b1, b2, magnitude, b, s, wet, clean, mixed, filtered;
};

} // namespace qordsp::reference
