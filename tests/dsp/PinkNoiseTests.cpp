/*
 * Checks PinkNoiseQorDSPInternal against ReferencePink, a plain restatement of the same generator.
 * That generator is a three-component shift-register generator whose words drive sixteen dice plus
 * a white term, summed into a float. The tests compare the two sample for sample and die for die
 * across uneven block sizes. They then check statistics of long runs: the mean, the range and the
 * spectral slope, measured with a radix-2 FFT. Further tests cover seed zero, seed draws from
 * several threads, and the PinkNoise factory giving each output channel its own generator.
 */
#include "ArithmeticNodes.h"
#include "PinkNoise.h"
#include "ScalarNodes.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    /** The generator and the dice spelled out plainly, as a check on the node. */
    struct ReferencePink
    {
        // Each state component is the seed XORed with its own constant. A component below 2, 8 or
        // 16 is replaced by that constant; these minimums match the 1, 3 or 4 low bits that step
        // masks off.
        explicit ReferencePink (uint32_t seed)
        {
            s1 = seed ^ 0x4A1FCF79u;
            if (s1 < 2) s1 = 0x4A1FCF79u;
            s2 = seed ^ 0xB86271CCu;
            if (s2 < 8) s2 = 0xB86271CCu;
            s3 = seed ^ 0x6C986D11u;
            if (s3 < 16) s3 = 0x6C986D11u;

            // The sixteen dice start as 19-bit words (the top bits of a step), and total keeps
            // their sum.
            for (int k = 0; k < 16; ++k)
            {
                dice[k] = step() >> 13;
                total += dice[k];
            }

            // The first value uses the top 23 bits of a step, so it is a uniform white sample in
            // [−1, 1).
            first = toFloat (step() >> 9);
        }

        // Advances the three components and returns their XOR.
        uint32_t step()
        {
            uint32_t b = ((s1 << 13) ^ s1) >> 19;
            s1 = ((s1 & 4294967294u) << 12) ^ b;
            b = ((s2 << 2) ^ s2) >> 25;
            s2 = ((s2 & 4294967288u) << 4) ^ b;
            b = ((s3 << 3) ^ s3) >> 11;
            s3 = ((s3 & 4294967280u) << 17) ^ b;
            return s1 ^ s2 ^ s3;
        }

        // Setting bit 30 of a word below 2^23 gives a float in [2, 4) whose mantissa is that word;
        // subtracting 3 maps it to [−1, 1). For example, 0 gives −1 and 2^22 gives 0.
        static float toFloat (uint32_t bits)
        {
            bits |= 0x40000000u;
            float f;
            std::memcpy (&f, &bits, sizeof f);
            return f - 3.0f;
        }

        // Counts the trailing zeros of a step word to pick a die. Die k takes a fresh 19-bit word
        // when the word has k or k + 16 trailing zeros, so low dice change often and high ones
        // rarely; a zero word counts 32 and picks die 0.
        float next()
        {
            uint32_t c = step();
            int zeros = 0;
            while (zeros < 32 && ((c >> zeros) & 1u) == 0)
                ++zeros;

            const int k = zeros % 16;
            total = total + (c >> 13) - dice[k];
            dice[k] = c >> 13;
            return toFloat (total + (step() >> 13));
        }

        uint32_t s1, s2, s3, dice[16] {}, total = 0;
        float first;
    };

    QorDSP noise (uint32_t seed) { return QorDSP (new PinkNoiseQorDSPInternal (seed), -1); }

    /** |X[k]|² for k = 0 to n/2 − 1 of a real sequence, by an in-place radix-2 FFT. */
    std::vector<double> powerSpectrum (std::vector<double> re)
    {
        const auto n = re.size();
        std::vector<double> im (n, 0.0);

        // Reorders re into bit-reversed index order; n must be a power of two for this and for the
        // butterflies below.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (re[i], re[j]);
        }

        // Butterfly passes of doubling length; each combines entries half a pass apart, using the
        // twiddle e^(−2πik/len).
        for (size_t len = 2; len <= n; len <<= 1)
        {
            const auto half = len / 2;
            const auto angle = -2.0 * std::numbers::pi / (double) len;

            for (size_t k = 0; k < half; ++k)
            {
                const auto wr = std::cos (angle * (double) k), wi = std::sin (angle * (double) k);

                for (size_t i = k; i < n; i += len)
                {
                    const auto br = re[i + half] * wr - im[i + half] * wi;
                    const auto bi = re[i + half] * wi + im[i + half] * wr;
                    re[i + half] = re[i] - br;
                    im[i + half] = im[i] - bi;
                    re[i] += br;
                    im[i] += bi;
                }
            }
        }

        // Only the first n/2 bins are kept, since the spectrum of a real input mirrors around n/2.
        std::vector<double> power (n / 2);
        for (size_t k = 0; k < n / 2; ++k)
            power[k] = re[k] * re[k] + im[k] * im[k];
        return power;
    }
}

TEST (PinkNoise, FixedSeedGivesTheSequenceOfTheAlgorithm)
{
    // Seeds whose XOR leaves a component below its minimum exercise the replacements.
    for (uint32_t seed : { 1u, 12345u, 0xDEADBEEFu, 0x4A1FCF79u, 0x4A1FCF78u, 0xB86271CCu ^ 5u, 0x6C986D11u ^ 15u })
    {
        SCOPED_TRACE (seed);
        ReferencePink expected (seed);
        auto h = noise (seed);
        auto& node = *static_cast<PinkNoiseQorDSPInternal*> (h.node (0));
        // Before any block, currentValue is the reference's first white sample.
        EXPECT_EQ (h.currentValue (0), expected.first);

        uint32_t time = 0;
        // Uneven sizes, including a single sample, check that the dice state carries across block
        // boundaries.
        for (int32_t n : { 100, 1, 333, 4096 })
        {
            h.processBlock (n, time);
            time += (uint32_t) n;

            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ (node.outputSamples()[i], expected.next()) << i;

            uint32_t sum = 0;
            for (int k = 0; k < 16; ++k)
            {
                EXPECT_EQ (node.dice()[(size_t) k], expected.dice[k]);
                // Each die is a 19-bit word, and total stays the exact sum of the sixteen.
                EXPECT_LT (node.dice()[(size_t) k], 1u << 19);
                sum += node.dice()[(size_t) k];
            }
            EXPECT_EQ (node.total(), sum);
        }
    }
}

TEST (PinkNoise, LongRunMeanIsNearOneSixteenth)
{
    auto h = noise (20240611u);
    constexpr int32_t block = 4096;
    double sum = 0;
    float lowest = 1.0f, highest = -1.0f;

    for (uint32_t b = 0; b < 1024; ++b)
    {
        h.processBlock (block, b * block);
        const auto* x = h.node (0)->outputSamples();
        for (int32_t i = 0; i < block; ++i)
        {
            sum += x[i];
            lowest = std::min (lowest, x[i]);
            highest = std::max (highest, x[i]);
        }
    }

    // Sixteen dice and the white term each average 2^18, so the sum averages 17 × 2^18; toFloat
    // maps that to 2 + 17/16 − 3 = 1/16.
    EXPECT_NEAR (sum / (1024.0 * block), 1.0 / 16.0, 0.02);
    // Across about 4.2 million samples, every value stays in [−1, 1).
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LT (highest, 1.0f);
}

TEST (PinkNoise, SpectrumFallsThreeDecibelsPerOctave)
{
    // Averaged periodograms of Hann-windowed segments, then the mean density of each
    // octave band [2^b, 2^(b+1)) bins, from fs/2^14 up to fs/4. The top octave is left
    // out: there the white term flattens the spectrum.
    constexpr int32_t n = 1 << 16, segments = 32;
    auto h = noise (777u);
    std::vector<double> power (n / 2, 0.0), segment (n);

    for (uint32_t s = 0; s < segments; ++s)
    {
        h.processBlock (n, s * n);
        const auto* y = h.node (0)->outputSamples();
        // The segment mean is removed before windowing, so its DC does not leak through the window
        // into the lowest bins.
        const auto mean = std::accumulate (y, y + n, 0.0) / n;

        for (int32_t i = 0; i < n; ++i)
            segment[(size_t) i] = (y[i] - mean) * (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / n));

        const auto p = powerSpectrum (segment);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += p[k];
    }

    std::vector<double> octave;
    // Bands start at lo = 4 and double while below n/4, giving 12 bands from bin 4 to bin 16383.
    // Each band's sum divided by its lo bins is its mean density, in dB.
    for (int32_t lo = 4; lo < n / 4; lo *= 2)
        octave.push_back (10.0 * std::log10 (std::accumulate (&power[(size_t) lo], &power[(size_t) (2 * lo)], 0.0) / lo));

    // Least-squares line through the band levels.
    const auto bands = (double) octave.size();
    const auto meanBand = (bands - 1.0) / 2.0;
    const auto meanLevel = std::accumulate (octave.begin(), octave.end(), 0.0) / bands;
    double sxy = 0, sxx = 0;
    for (size_t b = 0; b < octave.size(); ++b)
    {
        sxy += ((double) b - meanBand) * (octave[b] - meanLevel);
        sxx += ((double) b - meanBand) * ((double) b - meanBand);
    }

    const auto slope = sxy / sxx;
    // Pink noise halves its density each octave, a slope of −10·log10 2 ≈ −3.01 dB per band.
    EXPECT_NEAR (slope, -10.0 * std::log10 (2.0), 0.3);

    // Each band must also lie within 1.5 dB of the fitted line.
    for (size_t b = 0; b < octave.size(); ++b)
        EXPECT_NEAR (octave[b], meanLevel + slope * ((double) b - meanBand), 1.5) << "octave " << b;
}

TEST (PinkNoise, SeedZeroIsReplacedByARunDependentValue)
{
    ReferencePink literalZero (0);
    auto a = noise (0), b = noise (0);
    a.processBlock (64, 0);
    b.processBlock (64, 0);

    const auto* x = a.node (0)->outputSamples();
    const auto* y = b.node (0)->outputSamples();
    std::vector<float> z (64);
    for (auto& v : z)
        v = literalZero.next();

    // Seed zero is replaced, so neither run matches the literal zero sequence, and the two
    // seed-zero runs differ from each other.
    EXPECT_FALSE (std::equal (x, x + 64, z.begin()));
    EXPECT_FALSE (std::equal (x, x + 64, y));
}

TEST (PinkNoise, SeedsAreDrawnSafelyFromSeveralThreads)
{
    constexpr int threads = 4, draws = 500;
    std::vector<std::vector<uint32_t>> seeds (threads);
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&seeds, t]
        {
            for (int i = 0; i < draws; ++i)
                seeds[(size_t) t].push_back (PinkNoiseQorDSPInternal::drawSeed());
        });

    for (auto& w : workers)
        w.join();

    std::set<uint32_t> distinct;
    for (const auto& s : seeds)
        for (auto v : s)
        {
            // Every drawn seed is below 2^31.
            EXPECT_LT (v, 1u << 31);
            distinct.insert (v);
        }

    // Two draws map to one seed only when their words agree in the top 31 bits; a
    // generator stepped without the lock would hand out the same word repeatedly.
    EXPECT_GE (distinct.size(), (size_t) (threads * draws - 2));
}

TEST (PinkNoise, EveryChannelOfTheResultHasItsOwnGenerator)
{
    using Check = bool (*) (const QorDSPInternal*);

    struct Case { const char* name; QorDSP mul, add; uint32_t channels; Check kind; };
    std::vector<Case> cases;
    // A scalar gain with no offset gives the bare generator. A gain or offset of several channels
    // wraps one generator per channel in an add, multiply or multiply-add node. The channel count
    // is the larger of the two, so 2 gains and 3 offsets give 3.
    cases.push_back ({ "plain", Scalar (1.0f), QorDSP(), 1,
                       [] (const QorDSPInternal* n) { return dynamic_cast<const PinkNoiseQorDSPInternal*> (n) != nullptr; } });
    cases.push_back ({ "two-channel offset", Scalar (1.0f), channels ({ Scalar (0.1f), Scalar (0.2f) }), 2,
                       [] (const QorDSPInternal* n) { return dynamic_cast<const BinaryAddQorDSPInternal*> (n) != nullptr; } });
    cases.push_back ({ "three-channel gain", channels ({ Scalar (0.5f), Scalar (0.25f), Scalar (2.0f) }), QorDSP(), 3,
                       [] (const QorDSPInternal* n) { return dynamic_cast<const BinaryMultiplyQorDSPInternal*> (n) != nullptr; } });
    cases.push_back ({ "both", channels ({ Scalar (0.5f), Scalar (0.25f) }), channels ({ Scalar (1.0f), Scalar (2.0f), Scalar (3.0f) }), 3,
                       [] (const QorDSPInternal* n) { return dynamic_cast<const MulAddQorDSPInternal*> (n) != nullptr; } });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto result = PinkNoise (c.mul, c.add);
        ASSERT_EQ (result.numChannels(), c.channels);
        std::set<const QorDSPInternal*> generators;

        for (uint32_t ch = 0; ch < c.channels; ++ch)
        {
            const auto* node = result.node (ch);
            EXPECT_TRUE (c.kind (node));
            // For a wrapped channel, the generator is input 0 of the wrapping node at the same
            // channel; distinct generators fill the set up to the channel count.
            generators.insert (c.channels == 1 ? node : node->input (0).node (ch));
        }

        EXPECT_EQ (generators.size(), c.channels);
    }

    // Independent generators: the two channels of a stereo offset differ beyond it.
    auto stereo = PinkNoise (Scalar (1.0f), channels ({ Scalar (0.0f), Scalar (0.0f) }));
    stereo.processBlock (64, 0);
    EXPECT_FALSE (std::equal (stereo.node (0)->outputSamples(), stereo.node (0)->outputSamples() + 64,
                              stereo.node (1)->outputSamples()));
}
