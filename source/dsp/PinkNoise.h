#pragma once

#include "QorDSPInternal.h"
#include "ScalarNodes.h"
#include "Taus88.h"

#include <array>

namespace qordsp
{

/** Pink noise in −1..1 by the Voss-McCartney method: sixteen dice, one redrawn per
    sample (die k about every 2^(k+1) samples), summed with one white value. */
class PinkNoiseQorDSPInternal final : public QorDSPInternal
{
public:
    static constexpr int numDice = 16;

    /** A generator with its own sequence for this seed (0 means a run-dependent one). */
    explicit PinkNoiseQorDSPInternal (uint32_t seed);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;

    const std::array<uint32_t, numDice>& dice() const noexcept { return die; }
    uint32_t total() const noexcept { return sum; }

    /** A seed from the process-wide seeding generator; safe on any thread. */
    static uint32_t drawSeed();

private:
    Taus88 random;
    std::array<uint32_t, numDice> die {};
    uint32_t sum = 0;
};

/** Pink noise × mul + add; every channel of the result has its own generator. */
QorDSP PinkNoise (const QorDSP& mul = Scalar (1.0f), const QorDSP& add = {});

} // namespace qordsp
