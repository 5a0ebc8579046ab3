#include "PartitionLayout.h"

#include <algorithm>
#include <cmath>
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

    /** Work in units of roughly a nanosecond, fitted to timings of PartitionStage with
        FFTW's estimated plans on x86-64: a transform pair with its copies costs about
        0.33 N log2 N + 150, one bin of one partition's complex multiply-add about 0.9,
        one tap of a direct product about 0.15. */
    double transformPairCost (int32_t fftSize)
    {
        const auto n = (double) fftSize;
        return 0.33 * n * std::log2 (n) + 150.0;
    }

    double productCost (int32_t partitions, int32_t fftSize)
    {
        return 0.9 * (double) partitions * ((double) fftSize / 2.0 + 1.0);
    }

    constexpr double directTapCost = 0.15;

    double levelCostPerSample (int32_t hop, int32_t partitions)
    {
        const auto n = fftSizeForHop (hop);
        return (transformPairCost (n) + productCost (partitions, n)) / (double) hop;
    }

    int32_t partitionsToCover (int32_t taps, int32_t hop)
    {
        return std::max (1, (taps + hop - 1) / hop);
    }

    /** Cheapest split of the taps from firstTap on, memoised on (firstTap, hop). */
    class Search
    {
    public:
        Search (int32_t taps, int32_t largestHop) : tapCount (taps), hopLimit (largestHop) {}

        double cost (int32_t firstTap, int32_t hop)
        {
            const auto key = std::make_pair (firstTap, hop);

            if (const auto found = memo.find (key); found != memo.end())
                return found->second.cost;

            const auto toCover = partitionsToCover (tapCount - firstTap, hop);
            Choice best { levelCostPerSample (hop, toCover), toCover, 0 };

            for (int32_t k = 1; k < toCover && k <= maximumEarlyPartitions; ++k)
            {
                const auto next = firstTap + k * hop;

                for (auto nextHop = 2 * hop; nextHop <= hopLimit && nextHop <= next; nextHop *= 2)
                {
                    if (next % nextHop != 0)
                        continue;

                    const auto total = levelCostPerSample (hop, k) + cost (next, nextHop);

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
                result.push_back ({ hop, fftSizeForHop (hop), firstTap, choice.partitions });

                if (choice.nextHop == 0)
                    return result;

                firstTap += choice.partitions * hop;
                hop = choice.nextHop;
            }
        }

    private:
        struct Choice
        {
            double cost;
            int32_t partitions;
            int32_t nextHop; // 0: the level covers the rest
        };

        int32_t tapCount;
        int32_t hopLimit;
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

int32_t shortestTransformedHead (int32_t baseHop)
{
    const auto n = fftSizeForHop (baseHop);
    const auto transformed = transformPairCost (n) + productCost (1, n);
    return (int32_t) std::ceil (transformed / (directTapCost * (double) baseHop));
}

int32_t fftSizeForHop (int32_t hop)
{
    const auto needed = 2 * hop - 1;
    int32_t power = 1;

    while (power < needed)
        power *= 2;

    const auto threeQuarters = power / 4 * 3;
    return threeQuarters >= needed ? threeQuarters : power;
}

PartitionLayout choosePartitionLayout (int32_t tapCount, int32_t blockSize)
{
    tapCount = std::max (tapCount, 1);
    PartitionLayout best { 0, {} };
    double bestCost = 0.0;

    for (const auto hop : baseHopCandidates (blockSize))
    {
        Search search (tapCount, std::min (maximumHop, maximumHopGrowth * hop));
        const auto cost = search.cost (0, hop);

        if (best.levels.empty() || cost < bestCost)
        {
            best = { hop, search.levels (hop) };
            bestCost = cost;
        }
    }

    return best;
}

} // namespace qordsp
