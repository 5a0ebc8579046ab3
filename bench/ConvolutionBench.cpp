#include "UniformNoise.h"
#include "BenchResults.h"
#include "PartitionedConvolver.h"
#include "RealFft.h"
#include "VectorOps.h"

#include "ZitaConvolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qordsp::bench
{

namespace
{
    const int32_t tapCounts[] { 1024, 2048, 2229, 4458 };
    const int32_t blockSizes[] { 16, 32, 64, 100, 128, 256, 512, 1024, 2048 };
    constexpr int32_t zitaSmallestBlock = 64; // its smallest partition

    std::vector<float> noise (std::size_t n, uint32_t seed) { return uniformNoise (n, seed); }

    /** Decaying noise, shaped roughly like a cabinet's response. */
    std::vector<float> response (int32_t taps)
    {
        auto h = noise ((std::size_t) taps, 7);
        for (int32_t k = 0; k < taps; ++k)
            h[(std::size_t) k] *= std::exp (-4.0f * (float) k / (float) taps);
        return h;
    }

    /** The direct form: each output one dot product over the whole response (eight
        running sums, so it vectorises) with a linear history of past inputs. */
    class DirectFir
    {
    public:
        DirectFir (const std::vector<float>& h, int32_t block)
            : reversed (h.rbegin(), h.rend()), history (reversed.size() - 1 + (std::size_t) block, 0.0f)
        {
        }

        void process (const float* in, float* out, int32_t n)
        {
            const auto taps = (int32_t) reversed.size();
            std::copy (in, in + n, history.begin() + taps - 1);
            for (int32_t i = 0; i < n; ++i)
                out[i] = vec::dot (reversed.data(), history.data() + i, taps);
            std::copy (history.begin() + n, history.begin() + n + taps - 1, history.begin());
        }

    private:
        std::vector<float> reversed, history;
    };

    std::string name (const char* engine, int32_t taps, int32_t block)
    {
        return std::string ("convolution/") + engine + "/" + std::to_string (taps) + "/" + std::to_string (block);
    }

    /** Processes blocks of fresh input, one block per iteration. */
    template <typename Engine>
    void runBlocks (benchmark::State& state, Engine& engine, int32_t block)
    {
        const auto input = noise ((std::size_t) (64 * block), 3);
        std::vector<float> output ((std::size_t) block);
        std::size_t at = 0;

        for (auto _ : state)
        {
            engine.process (input.data() + at, output.data(), block);
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
            at = (at + (std::size_t) block) % input.size();
        }

        state.SetItemsProcessed (state.iterations() * block);
    }

    /** A stereo pair through one convolver, both lanes fed the same block: it processes
        2 × n samples a call, so its time per sample is per lane. */
    class StereoPair
    {
    public:
        StereoPair (const std::vector<float>& h, int32_t block) : pair (h.data(), (int32_t) h.size(), block), right ((std::size_t) block) {}

        void process (const float* in, float* out, int32_t n) { pair.process ({ in, in }, { out, right.data() }, n); }

    private:
        PartitionedConvolver<2> pair;
        std::vector<float> right;
    };

    /** Largest difference between zita's output and ours over a few blocks: zita is
        only a fair baseline if it also delivers each block without latency. */
    double zitaMisalignment (const std::vector<float>& h, int32_t block)
    {
        Zita zita (h, block);
        PartitionedConvolver<1> ours (h.data(), (int32_t) h.size(), block);
        const auto x = noise ((std::size_t) (8 * block), 5);
        std::vector<float> a ((std::size_t) block), b ((std::size_t) block);
        double worst = 0.0;

        for (std::size_t at = 0; at < x.size(); at += (std::size_t) block)
        {
            zita.process (x.data() + at, a.data(), block);
            ours.process (x.data() + at, b.data(), block);
            for (std::size_t i = 0; i < a.size(); ++i)
                worst = std::max (worst, (double) std::fabs (a[i] - b[i]));
        }

        return worst;
    }
}

void registerConvolutionBenchmarks()
{
    for (const auto taps : tapCounts)
    {
        for (const auto block : blockSizes)
        {
            const auto h = response (taps);

            // Both with measured FFT plans, as zita makes its own.
            addBenchmark (name ("ours", taps, block), block, [h, block] (benchmark::State& state) {
                PartitionedConvolver<1> engine (h.data(), (int32_t) h.size(), block);
                measureTransforms();
                runBlocks (state, engine, block);
            });

            addBenchmark (name ("stereo", taps, block), 2 * block, [h, block] (benchmark::State& state) {
                StereoPair engine (h, block);
                measureTransforms();
                runBlocks (state, engine, block);
            });

            addBenchmark (name ("direct", taps, block), block, [h, block] (benchmark::State& state) {
                DirectFir engine (h, block);
                runBlocks (state, engine, block);
            });

            if (block < zitaSmallestBlock || (block & (block - 1)) != 0)
                continue;

            addBenchmark (name ("zita", taps, block), block, [h, block] (benchmark::State& state) {
                if (const auto off = zitaMisalignment (h, block); off > 1e-4)
                {
                    state.SkipWithError (("zita's output differs by " + std::to_string (off)).c_str());
                    return;
                }

                Zita engine (h, block);
                if (! engine.ok())
                {
                    state.SkipWithError ("zita-convolver refused the configuration");
                    return;
                }

                runBlocks (state, engine, block);
            });
        }
    }
}

void printConvolutionTable (const Results& results)
{
    std::printf ("\nConvolution (response of T taps, blocks of B samples; ratios above 1 mean ours is faster; a stereo pair\n"
                 "through one complex transform per sample of each lane, and its levels where they differ):\n");
    std::printf ("%6s %6s %12s %16s %18s %13s %12s   %s\n", "T", "B", "ours ns/smp", "direct FIR/ours", "zita/ours", "stereo ns/smp", "ours/stereo",
                 "levels (hop x partitions)");

    for (const auto taps : tapCounts)
    {
        for (const auto block : blockSizes)
        {
            // Where zita cannot run the block size, compare with its next power of two it can.
            auto zitaBlock = std::max (block, zitaSmallestBlock);
            while ((zitaBlock & (zitaBlock - 1)) != 0)
                ++zitaBlock;

            const auto zitaColumn = ratio (results, name ("zita", taps, zitaBlock), name ("ours", taps, block))
                                    + (zitaBlock != block ? " (zita at " + std::to_string (zitaBlock) + ")" : "");

            const auto levelsOf = [&] (int32_t lanes) {
                std::string levels;
                for (const auto& level : choosePartitionLayout (taps, block, lanes).levels)
                    levels += std::to_string (level.hop) + "x" + std::to_string (level.partitions) + " ";
                return levels;
            };
            const auto levels = levelsOf (1), stereoLevels = levelsOf (2);

            std::printf ("%6d %6d %12s %16s %18s %13s %12s   %s%s\n", taps, block, nanoseconds (results, name ("ours", taps, block)).c_str(),
                         ratio (results, name ("direct", taps, block), name ("ours", taps, block)).c_str(), zitaColumn.c_str(),
                         nanoseconds (results, name ("stereo", taps, block)).c_str(),
                         ratio (results, name ("ours", taps, block), name ("stereo", taps, block)).c_str(), levels.c_str(),
                         stereoLevels != levels ? ("| stereo " + stereoLevels).c_str() : "");
        }
    }
}

const Family convolution { registerConvolutionBenchmarks, printConvolutionTable };

} // namespace qordsp::bench
