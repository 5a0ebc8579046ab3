#include "BenchResults.h"
#include "Dynamics.h"
#include "LiteralDynamics.h"
#include "Settings.h"


#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace qordsp::bench
{

namespace
{
    const int32_t blockSizes[] { 16, 64, 100, 512, 2048 };

    std::vector<float> noise (std::size_t n)
    {
        std::mt19937 rng (11);
        std::normal_distribution<float> gauss (0.0f, 0.3f);
        std::vector<float> v (n);
        for (auto& s : v)
            s = gauss (rng);
        return v;
    }

    /** A source whose output buffer was filled once: pulling it costs nothing. */
    class FixedSource final : public QorDSPInternal
    {
    public:
        explicit FixedSource (const std::vector<float>& samples) : QorDSPInternal (0)
        {
            std::copy (samples.begin(), samples.begin() + outputCount(), outputSamples());
        }

        void process (uint8_t*, uint32_t, int32_t) override {}
    };

    std::string name (const char* version, int32_t block)
    {
        return std::string ("dynamics/") + version + "/" + std::to_string (block);
    }
}

void registerDynamicsBenchmarks()
{
    for (const auto block : blockSizes)
    {
        addBenchmark (name ("node", block), block, [block] (benchmark::State& state) {
            Settings context;
            context.setBlockSize (block);
            const SettingsScope scope (context);

            float mix = 0.7f;
            auto stage = QorIPPDynamics (QorDSP (new FixedSource (noise ((std::size_t) block)), -1), 10.0f, &mix);
            uint32_t time = 0;

            for (auto _ : state)
            {
                stage.processBlock (block, time);
                time += (uint32_t) block;
                benchmark::DoNotOptimize (stage.node (0)->outputSamples());
                benchmark::ClobberMemory();
            }

            state.SetItemsProcessed (state.iterations() * block);
        });

        addBenchmark (name ("literal", block), block, [block] (benchmark::State& state) {
            reference::LiteralDynamics literal (10.0f);
            const auto x = noise ((std::size_t) block);
            std::vector<float> out ((std::size_t) block);

            for (auto _ : state)
            {
                literal.process (x.data(), out.data(), block, 0.7f);
                benchmark::DoNotOptimize (out.data());
                benchmark::ClobberMemory();
            }

            state.SetItemsProcessed (state.iterations() * block);
        });
    }
}

void printDynamicsTable (const Results& results)
{
    std::printf ("\nDynamics (blocks of B samples; the node against the step-by-step stage):\n");
    std::printf ("%6s %12s %16s\n", "B", "node ns/smp", "literal/node");

    for (const auto block : blockSizes)
        std::printf ("%6d %12s %16s\n", block, nanoseconds (results, name ("node", block)).c_str(),
                     ratio (results, name ("literal", block), name ("node", block)).c_str());
}

const Family dynamics { registerDynamicsBenchmarks, printDynamicsTable };

} // namespace qordsp::bench
