#include "PartitionLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

namespace qordsp
{

namespace
{
    constexpr int32_t minimumHop = 16;
    constexpr int32_t maximumHop = 8192;
    constexpr int32_t maximumHopGrowth = 64;  // largest hop over base hop
    constexpr int32_t maximumEarlyPartitions = 32;

    /** The estimates below are in nanoseconds, the fastest of many timings on x86-64
        with FFTW's measured plans (see measureTransforms) and our kernels. What matters
        is how they compare: FFTW is not equally efficient at every size, so the pair of
        transforms (with packing and copying) is a table rather than a formula. */
    struct TransformPair
    {
        int32_t size;
        double cost;
    };

    constexpr TransformPair transformPairs[] {
        { 32, 79 },     { 48, 96 },     { 64, 130 },     { 96, 140 },     { 128, 176 },     { 192, 243 },
        { 256, 362 },   { 384, 488 },   { 512, 641 },    { 768, 894 },    { 1024, 1323 },   { 1536, 2024 },
        { 2048, 2544 }, { 3072, 4450 }, { 4096, 6294 },  { 6144, 10253 }, { 8192, 11046 },  { 12288, 18887 },
        { 16384, 29318 },
    };

    /** The same for the complex transforms on split arrays that carry a stereo pair:
        two lanes' worth. Much faster than two real pairs at small powers of two, no
        faster from about 2048 on, and slow at three times a power of two. */
    constexpr TransformPair complexTransformPairs[] {
        { 32, 52 },     { 48, 234 },    { 64, 84 },      { 96, 359 },      { 128, 132 },     { 192, 803 },
        { 256, 260 },   { 384, 1548 },  { 512, 576 },    { 768, 3149 },    { 1024, 1355 },   { 1536, 9022 },
        { 2048, 3561 }, { 3072, 14214 }, { 4096, 14399 }, { 6144, 45178 }, { 8192, 35842 }, { 12288, 64073 },
        { 16384, 87229 },
    };

    template <std::size_t n>
    double costFromTable (const TransformPair (&table)[n], int32_t fftSize)
    {
        const auto found = std::find_if (std::begin (table), std::end (table),
                                         [fftSize] (const TransformPair& p) { return p.size >= fftSize; });
        const auto& nearest = found != std::end (table) ? *found : *std::prev (std::end (table));
        const auto ratio = (double) fftSize / nearest.size;
        return nearest.cost * ratio * std::log2 ((double) fftSize) / std::log2 ((double) nearest.size);
    }

    /** A lane's share of a pair of transforms. */
    double transformPairCost (int32_t fftSize, int32_t lanes)
    {
        return lanes == 1 ? costFromTable (transformPairs, fftSize) : costFromTable (complexTransformPairs, fftSize) / lanes;
    }

    /** One of the N / 2 slots of one partition's complex multiply-add. */
    double productCost (int32_t partitions, int32_t fftSize)
    {
        return 0.3 * (double) partitions * (double) (fftSize / 2);
    }

    /** Per sample, when there are later levels: every output passes through the ring of
        pending output (an add and a clear) besides what the levels write into it. */
    constexpr double pendingOutputCost = 0.4;

    double directOutputCost (int32_t taps)
    {
        return 2.0 + 0.085 * (double) taps;
    }

    /** The cheapest FFT size, 2^a or 3 × 2^a, with room for overlap-save: hop +
        partitionTaps − 1 samples. */
    int32_t fftSizeFor (int32_t hop, int32_t partitionTaps, int32_t partitions, int32_t lanes)
    {
        const auto needed = hop + partitionTaps - 1;
        int32_t power = minimumHop * 2;

        while (power < needed)
            power *= 2;

        const auto threeQuarters = power / 4 * 3;
        const auto cost = [=] (int32_t n) { return transformPairCost (n, lanes) + productCost (partitions, n); };
        return threeQuarters >= needed && cost (threeQuarters) < cost (power) ? threeQuarters : power;
    }

    int32_t partitionsToCover (int32_t taps, int32_t hop)
    {
        return std::max (1, (taps + hop - 1) / hop);
    }

    /** Cheapest split of the taps from firstTap on, memoised on (firstTap, hop). */
    class Search
    {
    public:
        Search (int32_t taps, int32_t largestHop, int32_t laneCount) : tapCount (taps), hopLimit (largestHop), lanes (laneCount) {}

        double cost (int32_t firstTap, int32_t hop)
        {
            const auto key = std::make_pair (firstTap, hop);

            if (const auto found = memo.find (key); found != memo.end())
                return found->second.cost;

            const auto toCover = partitionsToCover (tapCount - firstTap, hop);
            Choice best { levelCost (firstTap, hop, toCover), toCover, 0 };

            for (int32_t k = 1; k < toCover && k <= maximumEarlyPartitions; ++k)
            {
                const auto next = firstTap + k * hop;

                for (auto nextHop = 2 * hop; nextHop <= hopLimit && nextHop <= next; nextHop *= 2)
                {
                    if (next % nextHop != 0)
                        continue;

                    const auto ring = firstTap == 0 ? pendingOutputCost : 0.0;
                    const auto total = levelCost (firstTap, hop, k) + cost (next, nextHop) + ring;

                    if (total < best.cost)
                        best = { total, k, nextHop };
                }
            }

            memo[key] = best;
            return best.cost;
        }

        std::vector<PartitionLevel> levels (int32_t hop)
        {
            std::vector<PartitionLevel> result;
            int32_t firstTap = 0;

            for (;;)
            {
                cost (firstTap, hop);
                const auto& choice = memo[std::make_pair (firstTap, hop)];
                result.push_back ({ hop, fftSize (firstTap, hop, choice.partitions), firstTap, choice.partitions });

                if (choice.nextHop == 0)
                    return result;

                firstTap += choice.partitions * hop;
                hop = choice.nextHop;
            }
        }

    private:
        /** A level's partitions are hop taps long, except that a lone partition holds
            only what is left of the response. */
        int32_t fftSize (int32_t firstTap, int32_t hop, int32_t partitions) const
        {
            return fftSizeFor (hop, partitions == 1 ? std::min (hop, tapCount - firstTap) : hop, partitions, lanes);
        }

        /** Work per sample. Besides the transforms and products, a level copies, packs
            and adds a few arrays of its FFT size per hop. */
        double levelCost (int32_t firstTap, int32_t hop, int32_t partitions) const
        {
            const auto n = fftSize (firstTap, hop, partitions);
            return (transformPairCost (n, lanes) + productCost (partitions, n) + 0.25 * (double) n) / (double) hop;
        }

        struct Choice
        {
            double cost;
            int32_t partitions;
            int32_t nextHop; // 0: the level covers the rest
        };

        int32_t tapCount;
        int32_t hopLimit;
        int32_t lanes;
        std::map<std::pair<int32_t, int32_t>, Choice> memo;
    };

    /** blockSize, halved while it stays whole and within the hop limits: a base hop
        that divides the block keeps every block aligned with the partitions. */
    std::vector<int32_t> baseHopCandidates (int32_t blockSize)
    {
        std::vector<int32_t> candidates;

        for (auto hop = blockSize; hop >= minimumHop; hop /= 2)
        {
            if (hop <= maximumHop)
                candidates.push_back (hop);

            if (hop % 2 != 0)
                break;
        }

        if (candidates.empty())
            candidates.push_back (std::clamp (blockSize, minimumHop, maximumHop));

        return candidates;
    }
}

int32_t shortestTransformedHead (const PartitionLevel& base, int32_t lanes)
{
    const auto transformed = transformPairCost (base.fftSize, lanes) + productCost (1, base.fftSize);
    return (int32_t) std::ceil (transformed / directOutputCost (base.hop));
}

PartitionLayout choosePartitionLayout (int32_t tapCount, int32_t blockSize, int32_t lanes)
{
    tapCount = std::max (tapCount, 1);
    PartitionLayout best { 0, {}, 0.0 };

    for (const auto hop : baseHopCandidates (blockSize))
    {
        Search search (tapCount, std::min (maximumHop, maximumHopGrowth * hop), lanes);

        if (const auto cost = search.cost (0, hop); best.levels.empty() || cost < best.estimatedCost)
            best = { hop, search.levels (hop), cost };
    }

    return best;
}

} // namespace qordsp
