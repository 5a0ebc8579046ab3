#pragma once

#include <cstdint>
#include <random>
#include <vector>

/** n samples spread evenly over -amplitude..amplitude, the same for a given seed. */
inline std::vector<float> uniformNoise (std::size_t n, uint32_t seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    std::vector<float> v (n);

    for (auto& s : v)
        s = u (rng);

    return v;
}
