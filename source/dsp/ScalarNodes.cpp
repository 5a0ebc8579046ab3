#include "ScalarNodes.h"
#include "LiveValue.h"

#include <algorithm>
#include <bit>

namespace qordsp
{

ScalarBaseQorDSPInternal::ScalarBaseQorDSPInternal (float initialValue)
    : QorDSPInternal (0), value (initialValue)
{
    setCurrentValue (initialValue);
}

void ScalarBaseQorDSPInternal::fill (float v) noexcept
{
    // Most scalars hold their value for thousands of blocks: write it only when it or
    // the buffer changes. Bit comparison, so -0 and NaN are written like any other value.
    const auto n = outputCount();
    if (outputSamples() == filledSamples && n <= filledCount && std::bit_cast<uint32_t> (v) == std::bit_cast<uint32_t> (filledValue)
        && ! hasExternalOutput())
        return;

    std::fill_n (outputSamples(), n, v);
    filledSamples = outputSamples();
    filledCount = n;
    filledValue = v;
}

void ScalarBaseQorDSPInternal::setCurrentValue (float v)
{
    QorDSPInternal::setCurrentValue (v);
    filledCount = 0;
}

FloatPtrQorDSPInternal::FloatPtrQorDSPInternal (const float* s)
    : ScalarBaseQorDSPInternal (readLive (s)), source (s)
{
}

void FloatPtrQorDSPInternal::process (uint8_t*, uint32_t, int32_t)
{
    value = readLive (source);
    fill (value);
}

QorDSP Scalar (float value)   { return QorDSP (new ScalarQorDSPInternal (value), -1); }
QorDSP Scalar (double value)  { return Scalar ((float) value); }
QorDSP Scalar (int32_t value) { return Scalar ((float) value); }

QorDSP FloatPtr (const float* source) { return QorDSP (new FloatPtrQorDSPInternal (source), -1); }

} // namespace qordsp
