#include "Taus88.h"

#include <chrono>
#include <memory>

namespace qordsp
{

namespace
{
    uint32_t atLeast (uint32_t value, uint32_t minimum, uint32_t replacement) noexcept
    {
        return value < minimum ? replacement : value;
    }
}

void Taus88::seed (uint32_t value) noexcept
{
    if (value == 0)
        value = runDependentSeed();

    s1 = atLeast (value ^ 1243598713u, 2, 1243598713u);
    s2 = atLeast (value ^ 3093459404u, 8, 3093459404u);
    s3 = atLeast (value ^ 1821928721u, 16, 1821928721u);
}

uint32_t runDependentSeed() noexcept
{
    // A fresh heap address (randomised per run) mixed with the clock.
    const auto probe = std::make_unique<uint32_t>();
    const auto address = (uint64_t) reinterpret_cast<uintptr_t> (probe.get());
    const auto ticks = (uint64_t) std::chrono::steady_clock::now().time_since_epoch().count();
    const auto a = (uint32_t) (address ^ ticks);
    return a * 39458953u + 18479161u;
}

} // namespace qordsp
