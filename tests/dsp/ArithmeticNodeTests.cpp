#include "ArithmeticNodes.h"
#include "Blend.h"
#include "ScalarNodes.h"
#include "Settings.h"
#include "TestNodes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace qordsp;
using namespace qordsp::test;

namespace
{
    template <typename Node>
    bool is (const QorDSPInternal* node) { return dynamic_cast<const Node*> (node) != nullptr; }

    struct Operator
    {
        const char* name;
        std::function<QorDSP (const QorDSP&, const QorDSP&)> apply;
        std::function<float (float, float)> reference;
    };

    const std::vector<Operator> operators {
        { "+", [] (auto& a, auto& b) { return a + b; }, [] (float x, float y) { return x + y; } },
        { "-", [] (auto& a, auto& b) { return a - b; }, [] (float x, float y) { return x - y; } },
        { "*", [] (auto& a, auto& b) { return a * b; }, [] (float x, float y) { return x * y; } },
    };
}

TEST (Arithmetic, OperatorsWorkSampleBySampleOverTheWiderOperand)
{
    // Left: two channels of different ramps; right: one channel shared by both.
    auto left = channels ({ signal ([] (uint32_t t) { return 0.1f * (float) t; }),
                            signal ([] (uint32_t t) { return -3.0f + (float) t; }) });
    auto right = signal ([] (uint32_t t) { return 1.0f / (1.0f + (float) t); });

    for (const auto& op : operators)
    {
        SCOPED_TRACE (op.name);
        auto result = op.apply (left, right);
        ASSERT_EQ (result.numChannels(), 2u);
        result.processBlock (64, 128);

        for (uint32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 64; ++i)
                ASSERT_EQ (result.node (c)->outputSamples()[i],
                           op.reference (left.node (c)->outputSamples()[i], right.node (0)->outputSamples()[i]));
    }
}

TEST (Arithmetic, BlockConstantOperandsAreFollowedFromBlockToBlock)
{
    // Values that hold for a block (a constant, a live float, arithmetic on both) are
    // read once per block; each block must still see the value the float has then.
    float live = 0.25f;
    const auto rampAt = [] (uint32_t t) { return 0.5f * (float) t - 7.0f; };
    struct Operand
    {
        const char* name;
        std::function<QorDSP()> make;
        std::function<float (uint32_t)> valueAt;
    };
    const std::vector<Operand> operands {
        { "signal", [&] { return signal (rampAt); }, rampAt },
        { "constant", [] { return Scalar (1.5f); }, [] (uint32_t) { return 1.5f; } },
        { "live", [&] { return FloatPtr (&live); }, [&] (uint32_t) { return live; } },
        { "1 - live", [&] { return Scalar (1.0f) - FloatPtr (&live); }, [&] (uint32_t) { return 1.0f - live; } },
    };

    for (const auto& op : operators)
        for (const auto& left : operands)
            for (const auto& right : operands)
            {
                SCOPED_TRACE (std::string (left.name) + " " + op.name + " " + right.name);
                auto result = op.apply (left.make(), right.make());
                uint32_t time = 0;

                for (const float value : { 0.25f, 0.25f, -2.0f, 0.0f, -0.0f })
                {
                    live = value;
                    result.processBlock (16, time);

                    for (uint32_t i = 0; i < 16; ++i)
                        ASSERT_EQ (std::bit_cast<uint32_t> (result.node (0)->outputSamples()[i]),
                                   std::bit_cast<uint32_t> (op.reference (left.valueAt (time + i), right.valueAt (time + i))))
                            << value << " at " << i;
                    time += 16;
                }
            }
}

TEST (Arithmetic, ASumOfProductsNothingElseHoldsIsOnePassWithTheSameBits)
{
    // x × (1 − b) + y × b, as a bypass blend is built: the sum computes the products in
    // its own pass when nothing else holds them, and must give what the three nodes give.
    float bypass = 0.3f;
    // Stereo, so each product is held by both of the sum's nodes.
    const auto x = channels ({ signal ([] (uint32_t t) { return std::sin (0.01f * (float) t); }),
                               signal ([] (uint32_t t) { return std::cos (0.02f * (float) t); }) });
    const auto y = channels ({ signal ([] (uint32_t t) { return 0.001f * (float) t - 0.7f; }),
                               signal ([] (uint32_t t) { return 0.5f - 0.002f * (float) t; }) });
    const auto weight = [&] { return Scalar (1.0f) - FloatPtr (&bypass); };

    auto fused = x * weight() + y * FloatPtr (&bypass);
    const auto keptLeft = x * weight(), keptRight = y * FloatPtr (&bypass); // held here too: three passes
    auto separate = keptLeft + keptRight;
    const auto* fusedProduct = fused.node (0)->input (0).node (0);

    uint32_t time = 0;
    for (const float value : { 0.3f, 0.0f, 1.0f, 0.3f })
    {
        bypass = value;
        fused.processBlock (64, time);
        separate.processBlock (64, time);

        for (uint32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < 64; ++i)
                ASSERT_EQ (std::bit_cast<uint32_t> (fused.node (c)->outputSamples()[i]), std::bit_cast<uint32_t> (separate.node (c)->outputSamples()[i]))
                    << value << " channel " << c << " at " << i;
        EXPECT_EQ (keptLeft.node (0)->lastTime(), time);
        EXPECT_NE (fusedProduct->lastTime(), time);
        time += 64;
    }
}

TEST (Arithmetic, ABlendGivesTheBitsOfTheSameExpressionInOperators)
{
    // a × (1 − share) + b × share, with a share that is one value per block and with one
    // that moves within the block.
    float bypass = 0.3f;
    const auto a = channels ({ signal ([] (uint32_t t) { return std::sin (0.01f * (float) t); }),
                               signal ([] (uint32_t t) { return std::cos (0.02f * (float) t); }) });
    const auto b = channels ({ signal ([] (uint32_t t) { return 0.001f * (float) t - 0.7f; }),
                               signal ([] (uint32_t t) { return 0.5f - 0.002f * (float) t; }) });

    const std::vector<std::pair<const char*, std::function<QorDSP()>>> shares {
        { "live value", [&] { return FloatPtr (&bypass); } },
        { "signal", [] { return signal ([] (uint32_t t) { return (float) (t % 97) / 96.0f; }); } },
    };

    for (const auto& [kind, share] : shares)
    {
        auto blend = Blend (a, b, share());
        auto operators = a * (Scalar (1.0f) - share()) + b * share();
        ASSERT_EQ (blend.numChannels(), 2u);

        uint32_t time = 0;
        for (const float value : { 0.3f, 0.0f, 1.0f, 0.7f })
        {
            bypass = value;
            blend.processBlock (64, time);
            operators.processBlock (64, time);

            for (uint32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < 64; ++i)
                    ASSERT_EQ (std::bit_cast<uint32_t> (blend.node (c)->outputSamples()[i]),
                               std::bit_cast<uint32_t> (operators.node (c)->outputSamples()[i]))
                        << kind << ", share " << value << ", channel " << c << " at " << i;
            time += 64;
        }
    }
}

TEST (Arithmetic, CurrentValueFollowsTheInputsChannelByChannel)
{
    float live = 2.0f;
    auto stereo = channels ({ Scalar (10.0f), Scalar (20.0f) });

    for (const auto& op : operators)
    {
        SCOPED_TRACE (op.name);
        live = 2.0f;
        auto result = op.apply (stereo, FloatPtr (&live));
        EXPECT_EQ (result.currentValue (0), op.reference (10.0f, 2.0f));
        EXPECT_EQ (result.currentValue (1), op.reference (20.0f, 2.0f));

        // Asked again later, it reflects the inputs' values then, not a stored copy.
        live = 4.0f;
        result.processBlock (8, 0);
        EXPECT_EQ (result.currentValue (1), op.reference (20.0f, 4.0f));
    }
}

TEST (Arithmetic, NullOnTheLeftYieldsTheRightOperandsNodes)
{
    auto x = channels ({ Scalar (1.0f), Scalar (2.0f) });

    for (const auto& op : operators)
    {
        SCOPED_TRACE (op.name);
        auto result = op.apply (QorDSP(), x);
        ASSERT_EQ (result.numChannels(), 2u);
        EXPECT_EQ (result.node (0), x.node (0));
        EXPECT_EQ (result.node (1), x.node (1));
    }

    // On the right, Null is an ordinary zero operand.
    auto ramp = signal ([] (uint32_t t) { return (float) t; });
    auto difference = ramp - QorDSP();
    EXPECT_TRUE (is<BinarySubtractQorDSPInternal> (difference.node (0)));
    difference.processBlock (16, 32);
    EXPECT_EQ (difference.node (0)->outputSamples()[5], 37.0f);
}

TEST (Arithmetic, OneChannelGainTimesTwoChannelsSharesTheGainNode)
{
    QorDSP gain;
    auto* source = make<RampSource> (gain);
    auto stereo = channels ({ Scalar (1.0f), Scalar (-1.0f) });

    auto product = gain * stereo;
    ASSERT_EQ (product.numChannels(), 2u);
    EXPECT_EQ (product.node (0)->input (0).node (0), source);
    EXPECT_EQ (product.node (1)->input (0).node (0), source);

    product.processBlock (32, 0);
    EXPECT_EQ (source->processCount, 1);
    EXPECT_EQ (product.node (1)->outputSamples()[7], -7.0f);
}

TEST (Arithmetic, ChannelAccessBindsEveryInputToThatChannel)
{
    auto a = channels ({ Scalar (1.0f), Scalar (2.0f), Scalar (3.0f) });
    auto b = channels ({ Scalar (10.0f), Scalar (20.0f) });
    auto c = Scalar (100.0f);

    struct Case { const char* name; QorDSP whole; float channel2; };
    std::vector<Case> cases;
    cases.push_back ({ "sum", a + b, 3.0f + 10.0f });            // b's channel 2 wraps to 0
    cases.push_back ({ "muladd", MulAdd (a, b, c), 3.0f * 10.0f + 100.0f });

    for (auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        auto bound = k.whole[2];
        ASSERT_EQ (bound.numChannels(), 1u);
        EXPECT_NE (bound.node (0), k.whole.node (2));
        EXPECT_EQ (bound.node (0)->input (0).node (0), a.node (2));
        EXPECT_EQ (bound.currentValue (0), k.channel2);

        bound.processBlock (4, 0);
        EXPECT_EQ (bound.node (0)->outputSamples()[3], k.channel2);
    }
}

TEST (Arithmetic, MulAddTakesTheWidestInputAndSetsItsCurrentValue)
{
    auto in = channels ({ Scalar (2.0f), Scalar (3.0f) });
    auto mul = Scalar (0.5f);
    auto add = channels ({ Scalar (1.0f), Scalar (-1.0f), Scalar (7.0f) });

    auto result = MulAdd (in, mul, add);
    ASSERT_EQ (result.numChannels(), 3u);
    const float expected[] { 2.0f * 0.5f + 1.0f, 3.0f * 0.5f - 1.0f, 2.0f * 0.5f + 7.0f };

    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ (result.node (c)->currentValue (0), expected[c]);

    result.processBlock (16, 0);

    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ (result.node (c)->outputSamples()[15], expected[c]);
}

TEST (Arithmetic, GainAndOffsetBuildOnlyTheNodesThatChangeSomething)
{
    float one = 1.0f;
    auto r = Scalar (3.0f);
    using Check = bool (*) (const QorDSPInternal*);

    struct Case { const char* name; QorDSP mul, add; Check kind; float value; };
    std::vector<Case> cases;
    cases.push_back ({ "unity, zero", Scalar (1.0f), QorDSP(), nullptr, 3.0f });
    cases.push_back ({ "unity, Scalar zero", Scalar ((int32_t) 1), Scalar (0.0f), nullptr, 3.0f });
    cases.push_back ({ "unity, offset", Scalar (1.0f), Scalar (2.0f), &is<BinaryAddQorDSPInternal>, 5.0f });
    cases.push_back ({ "gain, zero", Scalar (0.5f), QorDSP(), &is<BinaryMultiplyQorDSPInternal>, 1.5f });
    cases.push_back ({ "gain, offset", Scalar (0.5f), Scalar (2.0f), &is<MulAddQorDSPInternal>, 3.5f });
    // A live 1 may change, so it is no unity gain.
    cases.push_back ({ "live one", FloatPtr (&one), QorDSP(), &is<BinaryMultiplyQorDSPInternal>, 3.0f });
    // Two channels of 1 are no single constant either.
    cases.push_back ({ "two ones", channels ({ Scalar (1.0f), Scalar (1.0f) }), QorDSP(), &is<BinaryMultiplyQorDSPInternal>, 3.0f });

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto result = withGainAndOffset (r, c.mul, c.add);

        if (c.kind == nullptr)
            EXPECT_EQ (result.node (0), r.node (0));
        else
            EXPECT_TRUE (c.kind (result.node (0)));

        EXPECT_EQ (result.currentValue (0), c.value);
    }
}

TEST (Arithmetic, ControlRateNodesRampToEachPeriodsResult)
{
    // left = t, right = 0: the sum at each multiple of 32 is that time.
    auto sum = signal ([] (uint32_t t) { return (float) t; }) + Scalar (0.0f);
    QorDSP k (sum.node (0)->toControlRate(), -1);
    ASSERT_TRUE (is<BinaryAddQorDSPInternalK> (k.node (0)));

    k.processBlock (80, 0);
    const auto* out = k.node (0)->outputSamples();

    // 0..31: the first result equals the start value 0, so the segment is flat.
    // From 32 on each segment ramps by 1 per sample to the next result.
    for (int32_t i = 0; i < 80; ++i)
        ASSERT_EQ (out[i], i < 32 ? 0.0f : (float) (i - 32)) << i;

    // The previous block ended inside the segment that started at 64: its target (64)
    // is now the last value, and the rest of the segment (times 80 to 95) holds it.
    k.processBlock (40, 80);

    for (int32_t i = 0; i < 40; ++i)
        ASSERT_EQ (out[i], i < 16 ? 64.0f : 64.0f + (float) (i - 16)) << i;
}

TEST (Arithmetic, ControlRateConversionCoversEveryArithmeticKind)
{
    auto ramp = signal ([] (uint32_t t) { return (float) t; });
    auto a = ramp * Scalar (2.0f);
    auto b = ramp - Scalar (2.0f);
    auto nested = a + b;

    QorDSP k (nested.node (0)->toControlRate(), -1);
    ASSERT_TRUE (is<BinaryAddQorDSPInternalK> (k.node (0)));
    EXPECT_TRUE (is<BinaryMultiplyQorDSPInternalK> (k.node (0)->input (0).node (0)));
    EXPECT_TRUE (is<BinarySubtractQorDSPInternalK> (k.node (0)->input (1).node (0)));

    // A control-rate node is already what it should be; binding keeps the kind.
    QorDSP again (k.node (0)->toControlRate(), -1);
    EXPECT_EQ (again.node (0), k.node (0));
    EXPECT_TRUE (is<BinaryAddQorDSPInternalK> (k[0].node (0)));

    // MulAdd stays a MulAdd over control-rate inputs; Null gives a fresh Null.
    auto fused = MulAdd (a, Scalar (1.0f), b);
    QorDSP fusedK (fused.node (0)->toControlRate(), -1);
    ASSERT_TRUE (is<MulAddQorDSPInternal> (fusedK.node (0)));
    EXPECT_NE (fusedK.node (0), fused.node (0));
    EXPECT_TRUE (is<BinaryMultiplyQorDSPInternalK> (fusedK.node (0)->input (0).node (0)));
    EXPECT_EQ (fusedK.currentValue (0), fused.currentValue (0));

    QorDSP null;
    QorDSP nullK (null.node (0)->toControlRate(), -1);
    EXPECT_TRUE (nullK.node (0)->isNull());
    EXPECT_NE (nullK.node (0), null.node (0));
}
