#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

/** One channel: the sum of every channel of its input, added in channel order. */
class MixQorDSPInternal final : public QorDSPInternal
{
public:
    explicit MixQorDSPInternal (const QorDSP& in);

    void prepareExtra (int32_t n, uint32_t time, int32_t channel) override;
    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
};

/** The channels of h summed into one. */
QorDSP Mix (const QorDSP& h);

/** h itself when it has one channel, otherwise its Mix. */
QorDSP mixdown (const QorDSP& h);

} // namespace qordsp
