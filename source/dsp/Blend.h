#pragma once

#include "QorDSPInternal.h"

namespace qordsp
{

/** a × (1 − share) + b × share, sample by sample: a filter stage's bypass blend in one
    node and one pass. Each product is rounded on its own and 1 − share in single
    precision, so the samples are those of the same expression built from the
    arithmetic operators, which take ten nodes per stereo stage to this one's two. */
class BlendQorDSPInternal final : public QorDSPInternal
{
public:
    BlendQorDSPInternal (const QorDSP& a, const QorDSP& b, const QorDSP& share);

    void process (uint8_t* doneFlag, uint32_t time, int32_t channel) override;
    QorDSPInternal* bindChannel (int32_t k) override;
};

/** One Blend node per channel (the most channels among a, b and share). */
QorDSP Blend (const QorDSP& a, const QorDSP& b, const QorDSP& share);

} // namespace qordsp
