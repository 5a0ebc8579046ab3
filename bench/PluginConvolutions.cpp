#include "PluginConvolutions.h"

#include "Convolution.h"
#include "IRLoader.h"
#include "RawInput.h"
#include "RealFft.h"
#include "ResponseCatalogue.h"
#include "Settings.h"
#include "UniformNoise.h"

namespace qordsp::bench
{

Buffer defaultResponse (double rate)
{
    const juce::String name ("1960 121 On Axis Close");
    quillon::IRLoader loader;
    return loader.loadFromMemory (quillon::ResponseCatalogue::bytes (name), quillon::ResponseCatalogue::size (name), rate);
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

    const auto x = uniformNoise ((std::size_t) block, 1, 0.5f);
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
