#include "PluginConvolutions.h"

#include "Convolution.h"
#include "IRLoader.h"
#include "RawInput.h"
#include "RealFft.h"
#include "ResponseCatalogue.h"
#include "Settings.h"

namespace qordsp::bench
{

Buffer defaultResponse (double rate)
{
    const juce::String name ("1960 121 On Axis Close");
    quillon::IRLoader loader;
    return loader.loadFromMemory (quillon::ResponseCatalogue::bytes (name), quillon::ResponseCatalogue::size (name), rate);
}

std::vector<float> benchNoise (int32_t n)
{
    std::vector<float> x ((size_t) n);
    uint32_t seed = 1;
    for (auto& v : x)
        v = (float) ((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return x;
}

void runPluginConvolutions (benchmark::State& state, double rate, int32_t block)
{
    Settings context;
    context.setSampleRate (rate);
    context.setBlockSize (block);
    const SettingsScope scope (context);

    const auto response = defaultResponse (rate);
    auto input = RawInput (2);
    auto convolutions = concatenate (QorIPPConvolve (input, response), QorIPPConvolve (input, response));
    measureTransforms();

    const auto x = benchNoise (block);
    uint32_t time = 0;

    for (auto _ : state)
    {
        input.node (0)->setInput (x.data(), 0);
        input.node (0)->setInput (x.data(), 1);
        convolutions.processBlock (block, time);
        time += (uint32_t) block;
        benchmark::DoNotOptimize (convolutions.node (3)->outputSamples());
    }
}

} // namespace qordsp::bench
