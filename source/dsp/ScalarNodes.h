#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

/** A value that is constant within a block. */
class ScalarBaseQorDSPInternal : public QorDSPInternal
{
public:
    bool isScalar() const override { return true; }
    float currentValue (int32_t) const override { return value; }

    void setCurrentValue (float v) override;

protected:
    explicit ScalarBaseQorDSPInternal (float initialValue);

    /** Makes the block's samples v; a buffer that already holds v everywhere is left alone. */
    void fill (float v) noexcept;

    float value;

private:
    const float* filledSamples = nullptr;
    int32_t filledCount = 0;
    float filledValue = 0.0f;
};

class ScalarQorDSPInternal : public ScalarBaseQorDSPInternal
{
public:
    explicit ScalarQorDSPInternal (float v) : ScalarBaseQorDSPInternal (v) {}
    bool isConstant() const override { return true; }
    void process (uint8_t*, uint32_t, int32_t) override { fill (value); }
};

/** No signal: zeros. */
class NullQorDSPInternal : public ScalarBaseQorDSPInternal
{
public:
    NullQorDSPInternal() : ScalarBaseQorDSPInternal (0.0f) {}
    bool isConstant() const override { return true; }
    bool isNull() const override { return true; }
    QorDSPInternal* toControlRate() override { return new NullQorDSPInternal(); }
    void process (uint8_t*, uint32_t, int32_t) override { fill (0.0f); }
};

/** A live value in the caller's memory, read once per block. The read is a relaxed
    atomic load, so another thread may write the float at any time (as an atomic). */
class FloatPtrQorDSPInternal : public ScalarBaseQorDSPInternal
{
public:
    explicit FloatPtrQorDSPInternal (const float* source);
    void process (uint8_t*, uint32_t, int32_t) override;

private:
    const float* source;
};

QorDSP Scalar (float value);
QorDSP Scalar (double value);
QorDSP Scalar (int32_t value);

/** A node that follows *source block by block; the float must outlive the node. */
QorDSP FloatPtr (const float* source);

} // namespace qordsp
