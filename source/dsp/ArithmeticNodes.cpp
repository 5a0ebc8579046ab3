#include "ArithmeticNodes.h"
#include "Settings.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

namespace qordsp
{

namespace
{
    /** The same channels, each node replaced by its control-rate version. */
    QorDSP controlRate (const QorDSP& h)
    {
        return eachChannel (h.numChannels(), [&h] (uint32_t i) { return h.node (i)->toControlRate(); });
    }

    template <typename Op>
    QorDSP combine (const QorDSP& a, const QorDSP& b)
    {
        if (a.isNull())
            return b;

        return eachChannel (std::max (a.numChannels(), b.numChannels()), [&] (uint32_t i)
        {
            auto* node = new BinaryArithmeticQorDSPInternal<Op> (a, b);
            node->setCurrentValue (Op::apply (a.currentValue ((int32_t) i), b.currentValue ((int32_t) i)));
            return node;
        });
    }

    /** A MulAdd node for channel c of its inputs, its current value set from theirs. */
    QorDSPInternal* makeMulAdd (const QorDSP& in, const QorDSP& mul, const QorDSP& add, int32_t c)
    {
        auto* node = new MulAddQorDSPInternal (in, mul, add);
        node->setCurrentValue (in.currentValue (c) * mul.currentValue (c) + add.currentValue (c));
        return node;
    }

    template <typename Op>
    void applyToBoth (const float* __restrict a, const float* __restrict b, float* __restrict out, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = Op::apply (a[i], b[i]);
    }

    template <typename Op>
    void applyWithLeft (float a, const float* __restrict b, float* __restrict out, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = Op::apply (a, b[i]);
    }

    template <typename Op>
    void applyWithRight (const float* __restrict a, float b, float* __restrict out, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = Op::apply (a[i], b);
    }

    /** The product node that serves channel c of h when only the sum's own nodes hold it
        (each of a sum's holders references every channel of its operands, so at most
        holders references) and it has not run in this block: the sum may then compute
        it in its own pass. */
    QorDSPInternal* soleProduct (const QorDSP& h, int32_t c, uint32_t time, uint32_t holders)
    {
        auto* node = h.nodeForChannel (c);
        const auto plain = typeid (*node) == typeid (BinaryArithmeticQorDSPInternal<MultiplyOp>); // not the control-rate form
        return plain && node->referenceCount() <= (int32_t) holders && node->lastTime() != time ? node : nullptr;
    }

    void addProducts (const float* __restrict a, const float* __restrict b, const float* __restrict c, const float* __restrict d,
                      float* __restrict out, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = a[i] * b[i] + c[i] * d[i]; // each product rounded on its own, as its node would
    }

    bool isOneConstant (const QorDSP& h, float value)
    {
        return h.numChannels() == 1 && h.node (0)->isConstant() && h.node (0)->currentValue (0) == value;
    }
}

BinaryOpQorDSPInternal::BinaryOpQorDSPInternal (const QorDSP& l, const QorDSP& r)
    : QorDSPInternal (2)
{
    input (0) = l;
    input (1) = r;
}

//==============================================================================
template <typename Op>
BinaryArithmeticQorDSPInternal<Op>::BinaryArithmeticQorDSPInternal (const QorDSP& l, const QorDSP& r)
    : BinaryOpQorDSPInternal (l, r)
{
}

template <typename Op>
void BinaryArithmeticQorDSPInternal<Op>::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    if constexpr (std::is_same_v<Op, AddOp>)
        if (addSoleProducts (doneFlag, time, channel))
            return;

    const auto* a = input (0).pull (doneFlag, time, channel);
    const auto* b = input (1).pull (doneFlag, time, channel);
    auto* out = outputSamples();
    const auto n = outputCount();
    const auto aUniform = input (0).nodeForChannel (channel)->isUniform();
    const auto bUniform = input (1).nodeForChannel (channel)->isUniform();
    uniform = aUniform && bUniform;

    // A gain, a bypass share or a level is one value per block: read it once, not n times.
    if (n <= 0)
        return;
    if (uniform)
        std::fill_n (out, n, Op::apply (a[0], b[0]));
    else if (aUniform)
        applyWithLeft<Op> (a[0], b, out, n);
    else if (bUniform)
        applyWithRight<Op> (a, b[0], out, n);
    else
        applyToBoth<Op> (a, b, out, n);
}

template <typename Op>
bool BinaryArithmeticQorDSPInternal<Op>::addSoleProducts (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    // x × g + y × h, a bypass blend or a mix of muted channels: one pass instead of three.
    // The nodes of a sum share its operands' handles: combine makes one per channel of the wider.
    const auto holders = std::max (input (0).numChannels(), input (1).numChannels());
    auto* left = soleProduct (input (0), channel, time, holders);
    auto* right = soleProduct (input (1), channel, time, holders);
    if (left == nullptr || right == nullptr || outputCount() <= 0)
        return false;

    const auto* a = left->input (0).pull (doneFlag, time, channel);
    const auto* b = left->input (1).pull (doneFlag, time, channel);
    const auto* c = right->input (0).pull (doneFlag, time, channel);
    const auto* d = right->input (1).pull (doneFlag, time, channel);
    addProducts (a, b, c, d, outputSamples(), outputCount());
    uniform = false;
    return true;
}

template <typename Op>
float BinaryArithmeticQorDSPInternal<Op>::currentValue (int32_t channel) const
{
    return Op::apply (left().currentValue (channel), right().currentValue (channel));
}

template <typename Op>
QorDSPInternal* BinaryArithmeticQorDSPInternal<Op>::bindChannel (int32_t k)
{
    return new BinaryArithmeticQorDSPInternal (left()[k], right()[k]);
}

template <typename Op>
QorDSPInternal* BinaryArithmeticQorDSPInternal<Op>::toControlRate()
{
    return new BinaryArithmeticQorDSPInternalK<Op> (controlRate (left()), controlRate (right()));
}

//==============================================================================
template <typename Op>
void BinaryArithmeticQorDSPInternalK<Op>::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    constexpr auto period = Settings::controlPeriod;
    const auto* a = this->input (0).pull (doneFlag, time, channel);
    const auto* b = this->input (1).pull (doneFlag, time, channel);
    auto* out = this->outputSamples();
    const auto n = this->outputCount();

    // Samples before the block's first period boundary finish the running segment.
    const auto phase = (int32_t) (time % (uint32_t) period);
    const auto lead = phase == 0 ? 0 : std::min (n, period - phase);
    std::fill_n (out, lead, last);

    for (int32_t p = lead; p < n; p += period)
    {
        const auto target = Op::apply (a[p], b[p]);
        const auto length = std::min (n - p, period);

        if (target == last)
        {
            std::fill_n (out + p, length, last);
            continue;
        }

        const auto slope = (target - last) / (float) period;

        for (int32_t m = 0; m < length; ++m)
            out[p + m] = last + (float) m * slope;

        last = target;
    }
}

template <typename Op>
QorDSPInternal* BinaryArithmeticQorDSPInternalK<Op>::bindChannel (int32_t k)
{
    return new BinaryArithmeticQorDSPInternalK (this->left()[k], this->right()[k]);
}

template <typename Op>
QorDSPInternal* BinaryArithmeticQorDSPInternalK<Op>::toControlRate()
{
    return QorDSPInternal::toControlRate(); // already control rate: itself
}

template class BinaryArithmeticQorDSPInternal<AddOp>;
template class BinaryArithmeticQorDSPInternal<SubtractOp>;
template class BinaryArithmeticQorDSPInternal<MultiplyOp>;
template class BinaryArithmeticQorDSPInternalK<AddOp>;
template class BinaryArithmeticQorDSPInternalK<SubtractOp>;
template class BinaryArithmeticQorDSPInternalK<MultiplyOp>;

//==============================================================================
MulAddQorDSPInternal::MulAddQorDSPInternal (const QorDSP& in, const QorDSP& mul, const QorDSP& add)
    : QorDSPInternal (3)
{
    input (0) = in;
    input (1) = mul;
    input (2) = add;
}

void MulAddQorDSPInternal::process (uint8_t* doneFlag, uint32_t time, int32_t channel)
{
    const auto* x = input (0).pull (doneFlag, time, channel);
    const auto* mul = input (1).pull (doneFlag, time, channel);
    const auto* add = input (2).pull (doneFlag, time, channel);
    auto* out = outputSamples();
    const auto n = outputCount();

    for (int32_t i = 0; i < n; ++i)
        out[i] = x[i] * mul[i] + add[i];
}

QorDSPInternal* MulAddQorDSPInternal::bindChannel (int32_t k)
{
    return makeMulAdd (input (0)[k], input (1)[k], input (2)[k], 0);
}

QorDSPInternal* MulAddQorDSPInternal::toControlRate()
{
    auto* node = new MulAddQorDSPInternal (controlRate (input (0)), controlRate (input (1)), controlRate (input (2)));
    node->setCurrentValue (currentValue (0));
    return node;
}

//==============================================================================
QorDSP operator+ (const QorDSP& a, const QorDSP& b) { return combine<AddOp> (a, b); }
QorDSP operator- (const QorDSP& a, const QorDSP& b) { return combine<SubtractOp> (a, b); }
QorDSP operator* (const QorDSP& a, const QorDSP& b) { return combine<MultiplyOp> (a, b); }

QorDSP MulAdd (const QorDSP& in, const QorDSP& mul, const QorDSP& add)
{
    const auto n = std::max ({ in.numChannels(), mul.numChannels(), add.numChannels() });
    return eachChannel (n, [&] (uint32_t i) { return makeMulAdd (in, mul, add, (int32_t) i); });
}

bool isUnityGain (const QorDSP& mul)  { return isOneConstant (mul, 1.0f); }
bool isZeroOffset (const QorDSP& add) { return isOneConstant (add, 0.0f); }

QorDSP withGainAndOffset (const QorDSP& r, const QorDSP& mul, const QorDSP& add)
{
    const auto unity = isUnityGain (mul);
    const auto zero = isZeroOffset (add);

    if (unity && zero)
        return r;

    if (unity)
        return r + add;

    if (zero)
        return r * mul;

    return MulAdd (r, mul, add);
}

} // namespace qordsp
