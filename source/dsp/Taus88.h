#pragma once

#include <cstdint>

namespace qordsp
{

/** L'Ecuyer's combined Tausworthe generator taus88: 32-bit words, period about 2^88. */
struct Taus88
{
    /** Seeds the three components; each is kept above the value that would stall it.
        A seed of 0 is first replaced by a run-dependent value. */
    void seed (uint32_t value) noexcept;

    uint32_t next() noexcept
    {
        s1 = ((s1 & 0xFFFFFFFEu) << 12) ^ (((s1 << 13) ^ s1) >> 19);
        s2 = ((s2 & 0xFFFFFFF8u) << 4) ^ (((s2 << 2) ^ s2) >> 25);
        s3 = ((s3 & 0xFFFFFFF0u) << 17) ^ (((s3 << 3) ^ s3) >> 11);
        return s1 ^ s2 ^ s3;
    }

    uint32_t s1 = 0, s2 = 0, s3 = 0;
};

/** A value that differs from run to run. */
uint32_t runDependentSeed() noexcept;

} // namespace qordsp
