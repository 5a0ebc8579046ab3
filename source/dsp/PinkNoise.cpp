/*
 * Generates pink noise from sixteen dice and their running sum. Each sample redraws one die,
 * picked by the trailing zeros of a random word, and adds a fresh white value before the total
 * becomes a float. Seeds come from one shared generator guarded by a mutex. PinkNoise builds as
 * many generators as the gain and offset need channels.
 */
#include "PinkNoise.h"
#include "ArithmeticNodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

namespace qordsp
{

namespace
{
    /** A 19-bit sum (in all but extremely rare cases below 2^23) as a float in −1..1:
        its bits become the mantissa of a number in 2..4. */
    float toSample (uint32_t bits) noexcept
    {
        // 0x40000000 is the bit pattern of 2.0f, so the value is 2 + bits / 2^22, and subtracting
        // 3 maps 0..2^23 onto −1..1.
        return std::bit_cast<float> (bits | 0x40000000u) - 3.0f;
    }
}

uint32_t PinkNoiseQorDSPInternal::drawSeed()
{
    static std::mutex lock;
    static Taus88 seeder = []
    {
        Taus88 g;
        g.seed (runDependentSeed());
        return g;
    }();

    const std::scoped_lock guard (lock);
    const auto r = seeder.next();
    // Scales the 32-bit draw by (2^31 − 1) / 2^32, giving 0..2^31 − 2.
    return (uint32_t) std::floor ((double) r / 4294967296.0 * 2147483647.0);
}

PinkNoiseQorDSPInternal::PinkNoiseQorDSPInternal (uint32_t seed) : QorDSPInternal (0)
{
    random.seed (seed);

    for (auto& d : die)
    {
        d = random.next() >> 13;
        sum += d;
    }

    setCurrentValue (toSample (random.next() >> 9));
}

void PinkNoiseQorDSPInternal::process (uint8_t*, uint32_t, int32_t)
{
    // The generator and total are worked on as locals and stored back after the loop.
    auto g = random;
    auto total = sum;
    auto* out = outputSamples();
    const auto n = outputCount();

    for (int32_t i = 0; i < n; ++i)
    {
        const auto c = g.next();
        const auto k = std::countr_zero (c) % numDice; // c = 0 gives 32, so die 0
        const auto r = c >> 13;
        // Unsigned wraparound cancels, so the total stays the exact sum of the dice.
        total = total + r - die[(std::size_t) k];
        die[(std::size_t) k] = r;
        // The white value is drawn fresh each sample and never stored.
        out[i] = toSample (total + (g.next() >> 13));
    }

    random = g;
    sum = total;
}

//==============================================================================
namespace
{
    QorDSP oneGenerator()
    {
        return QorDSP (new PinkNoiseQorDSPInternal (PinkNoiseQorDSPInternal::drawSeed()), -1);
    }

    /** How many independent generators the gain and offset call for. */
    uint32_t generatorsFor (const QorDSP& mul, const QorDSP& add)
    {
        const auto unity = isUnityGain (mul);
        const auto zero = isZeroOffset (add);

        if (unity && zero)
            return 1;

        if (unity)
            return add.numChannels();

        if (zero)
            return mul.numChannels();

        // With both gain and offset in use, the wider of the two sets the count.
        return std::max (mul.numChannels(), add.numChannels());
    }
}

QorDSP PinkNoise (const QorDSP& mul, const QorDSP& add)
{
    auto generators = oneGenerator();
    const auto count = generatorsFor (mul, add);

    while (generators.numChannels() < count)
        generators.append (oneGenerator());

    return withGainAndOffset (generators, mul, add);
}

} // namespace qordsp
