#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

/** Two inputs, left and right; output channel c pulls channel c of each. */
class BinaryOpQorDSPInternal : public QorDSPInternal
{
protected:
    BinaryOpQorDSPInternal (const QorDSP& left, const QorDSP& right);

    const QorDSP& left() const noexcept  { return input (0); }
    const QorDSP& right() const noexcept { return input (1); }
};

struct AddOp      { static float apply (float a, float b) noexcept { return a + b; } };
struct SubtractOp { static float apply (float a, float b) noexcept { return a - b; } };
struct MultiplyOp { static float apply (float a, float b) noexcept { return a * b; } };

/** left op right, sample by sample. Its current value always follows the inputs'. */
template <typename Op>
class BinaryArithmeticQorDSPInternal : public BinaryOpQorDSPInternal
{
public:
    BinaryArithmeticQorDSPInternal (const QorDSP& left, const QorDSP& right);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    float currentValue (int32_t channel) const override;
    QorDSPInternal* bindChannel (int32_t k) override;
    QorDSPInternal* toControlRate() override;
    bool isUniform() const override { return uniform; }

private:
    /** For a sum of two products nothing else holds: computes both in its own pass. */
    bool addSoleProducts (uint8_t* doneFlag, uint32_t time, int32_t channel);

    bool uniform = false;
};

/** The control-rate form: the operation is evaluated at every controlPeriod-th sample
    time and the output ramps linearly to each result over the following period. */
template <typename Op>
class BinaryArithmeticQorDSPInternalK final : public BinaryArithmeticQorDSPInternal<Op>
{
public:
    using BinaryArithmeticQorDSPInternal<Op>::BinaryArithmeticQorDSPInternal;

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    QorDSPInternal* bindChannel (int32_t k) override;
    QorDSPInternal* toControlRate() override;

private:
    float last = 0.0f;
};

extern template class BinaryArithmeticQorDSPInternal<AddOp>;
extern template class BinaryArithmeticQorDSPInternal<SubtractOp>;
extern template class BinaryArithmeticQorDSPInternal<MultiplyOp>;
extern template class BinaryArithmeticQorDSPInternalK<AddOp>;
extern template class BinaryArithmeticQorDSPInternalK<SubtractOp>;
extern template class BinaryArithmeticQorDSPInternalK<MultiplyOp>;

using BinaryAddQorDSPInternal       = BinaryArithmeticQorDSPInternal<AddOp>;
using BinarySubtractQorDSPInternal  = BinaryArithmeticQorDSPInternal<SubtractOp>;
using BinaryMultiplyQorDSPInternal  = BinaryArithmeticQorDSPInternal<MultiplyOp>;
using BinaryAddQorDSPInternalK      = BinaryArithmeticQorDSPInternalK<AddOp>;
using BinarySubtractQorDSPInternalK = BinaryArithmeticQorDSPInternalK<SubtractOp>;
using BinaryMultiplyQorDSPInternalK = BinaryArithmeticQorDSPInternalK<MultiplyOp>;

/** in × mul + add, sample by sample. */
class MulAddQorDSPInternal final : public QorDSPInternal
{
public:
    MulAddQorDSPInternal (const QorDSP& in, const QorDSP& mul, const QorDSP& add);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    QorDSPInternal* bindChannel (int32_t k) override;
    QorDSPInternal* toControlRate() override;
};

/** Element-wise operators over max (channels) channels. A Null left operand stands for a
    missing one: the result is then the right operand itself (for all three). */
QorDSP operator+ (const QorDSP& a, const QorDSP& b);
QorDSP operator- (const QorDSP& a, const QorDSP& b);
QorDSP operator* (const QorDSP& a, const QorDSP& b);

QorDSP MulAdd (const QorDSP& in, const QorDSP& mul, const QorDSP& add);

/** One constant channel of exactly 1. */
bool isUnityGain (const QorDSP& mul);

/** One constant channel of exactly 0 (the Null handle is one). */
bool isZeroOffset (const QorDSP& add);

/** r × mul + add, building only the nodes that change anything. */
QorDSP withGainAndOffset (const QorDSP& r, const QorDSP& mul, const QorDSP& add);

} // namespace qordsp
